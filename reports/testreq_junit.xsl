<?xml version="1.0" encoding="UTF-8"?>
<!--
  testreq_junit.xsl: a requirement report written by trepgen as JUnit XML,
  the format that CI systems read (Jenkins, GitLab, Azure Pipelines).

    xsltproc testreq_junit.xsl file.req.xml > file.junit.xml

  A service is a testsuite, a test a testcase whose class name is the report
  and the service; a KO test has a failure whose message names its failed
  elements (known when the report was converted with -e) and whose text
  holds its comments. Requirements are properties of the testsuite, all
  those under the service, each with its holder and status, and lines of
  the testcase's system-out for its own and its elements' (the JUnit schemas
  that CI servers check allow no properties in a testcase); the run's own
  requirements form a testsuite without tests. The parameter report
  replaces the report's name: trepgen-html gives each report of a campaign
  a name of its own there, so that no two suites share a name.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

  <xsl:output method="xml" encoding="UTF-8" indent="yes"/>

  <xsl:param name="report" select="''"/>

  <xsl:variable name="report-name">
    <xsl:choose>
      <xsl:when test="string($report)"><xsl:value-of select="$report"/></xsl:when>
      <xsl:when test="string(/RUN/REPORT_INFO/@REPORT_NAME)"><xsl:value-of select="/RUN/REPORT_INFO/@REPORT_NAME"/></xsl:when>
      <xsl:otherwise>report</xsl:otherwise>
    </xsl:choose>
  </xsl:variable>

  <xsl:template match="/">
    <xsl:apply-templates select="RUN"/>
  </xsl:template>

  <xsl:template match="RUN">
    <testsuites name="{$report-name}" tests="{count(SERVICE/TEST)}"
                failures="{count(SERVICE/TEST[@STATUS != 'OK'])}" errors="0">
      <xsl:if test="REQUIREMENTS/REQUIREMENT">
        <testsuite name="{$report-name}" tests="0" failures="0" errors="0" skipped="0">
          <properties>
            <xsl:apply-templates select="REQUIREMENTS/REQUIREMENT" mode="property"/>
          </properties>
        </testsuite>
      </xsl:if>
      <xsl:apply-templates select="SERVICE"/>
    </testsuites>
  </xsl:template>

  <xsl:template match="SERVICE">
    <testsuite name="{$report-name}.{@NAME}" tests="{count(TEST)}"
               failures="{count(TEST[@STATUS != 'OK'])}" errors="0" skipped="0">
      <xsl:if test="/RUN/REPORT_INFO/@RUN_DATE">
        <xsl:attribute name="timestamp">
          <xsl:value-of select="translate(/RUN/REPORT_INFO/@RUN_DATE, ' ', 'T')"/>
        </xsl:attribute>
      </xsl:if>
      <xsl:if test=".//REQUIREMENT">
        <properties>
          <xsl:apply-templates select=".//REQUIREMENT" mode="property"/>
        </properties>
      </xsl:if>
      <xsl:apply-templates select="TEST"/>
    </testsuite>
  </xsl:template>

  <xsl:template match="TEST">
    <testcase name="{@NAME}" classname="{$report-name}.{../@NAME}" time="0">
      <xsl:if test="@STATUS != 'OK'">
        <failure type="KO">
          <xsl:attribute name="message">
            <xsl:choose>
              <xsl:when test="ELEMENT[@STATUS != 'OK']">
                <xsl:text>failed elements: </xsl:text>
                <xsl:for-each select="ELEMENT[@STATUS != 'OK']">
                  <xsl:if test="position() &gt; 1">, </xsl:if>
                  <xsl:value-of select="@NAME"/>
                </xsl:for-each>
              </xsl:when>
              <xsl:otherwise>test failed</xsl:otherwise>
            </xsl:choose>
          </xsl:attribute>
          <xsl:for-each select="COMMENT | ELEMENT/COMMENT">
            <xsl:if test="position() &gt; 1"><xsl:text>&#10;</xsl:text></xsl:if>
            <xsl:if test="parent::ELEMENT"><xsl:value-of select="concat(../@NAME, ': ')"/></xsl:if>
            <xsl:value-of select="."/>
          </xsl:for-each>
        </failure>
      </xsl:if>
      <xsl:if test=".//REQUIREMENT">
        <system-out>
          <xsl:for-each select=".//REQUIREMENT">
            <xsl:if test="position() &gt; 1"><xsl:text>&#10;</xsl:text></xsl:if>
            <xsl:apply-templates select="." mode="holder-text"/>
          </xsl:for-each>
        </system-out>
      </xsl:if>
    </testcase>
  </xsl:template>

  <!-- "requirement" = "NAME (holder, STATUS)". -->
  <xsl:template match="REQUIREMENT" mode="property">
    <property name="requirement">
      <xsl:attribute name="value">
        <xsl:apply-templates select="." mode="holder-text"/>
      </xsl:attribute>
    </property>
  </xsl:template>

  <!-- "NAME (service / test / element, STATUS)", or "(run, STATUS)". -->
  <xsl:template match="REQUIREMENT" mode="holder-text">
    <xsl:variable name="holder" select="../.."/>
    <xsl:value-of select="concat(@NAME, ' (')"/>
    <xsl:for-each select="$holder/ancestor-or-self::*[self::SERVICE or self::TEST or self::ELEMENT]">
      <xsl:if test="position() &gt; 1"> / </xsl:if>
      <xsl:value-of select="@NAME"/>
    </xsl:for-each>
    <xsl:if test="not($holder/self::SERVICE or $holder/self::TEST or $holder/self::ELEMENT)">run</xsl:if>
    <xsl:value-of select="concat(', ', @STATUS, ')')"/>
  </xsl:template>

</xsl:stylesheet>
