<?xml version="1.0" encoding="UTF-8"?>
<!--
  testreq_index.xsl: the campaign view over several requirement reports: one
  row per report with its status, counts and pass rate, the totals, and the
  traceability of every requirement across all the reports, each test that
  covers it linked into the report's page.

  Input: a list of the reports, each with its file, the name it goes by in
  the campaign (LABEL, unique), the page that testreq_report.xsl made of it
  (PAGE as an address, PAGE_NAME as a file name) and the report itself, as
  trepgen-html read it; a style sheet that read the reports again would
  read them with other options than the ones that keep hostile reports
  harmless:

    <REPORTS>
      <REPORT FILE="stack.req.xml" LABEL="stack" PAGE="stack.html" PAGE_NAME="stack.html"><RUN>...</RUN></REPORT>
      <REPORT FILE="broken.req.xml" LABEL="broken" PAGE="broken.html" PAGE_NAME="broken.html"
              ERROR="3: not well-formed"/>
    </REPORTS>

  A REPORT with an ERROR attribute is listed as unreadable, linked to the
  page that says so.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:exsl="http://exslt.org/common" exclude-result-prefixes="exsl">

  <xsl:include href="testreq_common.xsl"/>

  <xsl:output method="html" encoding="UTF-8" indent="no" doctype-system="about:legacy-compat"/>

  <!-- Occurrences of requirements gathered from every report (below), by name. -->
  <xsl:key name="occurrence-by-name" match="o" use="@n"/>

  <xsl:variable name="readable" select="/REPORTS/REPORT[not(@ERROR)]"/>

  <!-- One <o> per REQUIREMENT of every readable report: name, status, the
       report's number, the holder's place and its anchor in the page. -->
  <xsl:variable name="occurrence-table">
    <xsl:for-each select="$readable">
      <xsl:variable name="number" select="position()"/>
      <xsl:variable name="run" select="RUN"/>
      <xsl:variable name="title" select="@LABEL"/>
      <xsl:for-each select="$run//REQUIREMENT">
        <xsl:variable name="holder" select="../.."/>
        <o n="{@NAME}" s="{@STATUS}" r="{$number}" t="{$title}">
          <xsl:attribute name="h">
            <xsl:call-template name="anchor"><xsl:with-param name="holder" select="$holder"/></xsl:call-template>
          </xsl:attribute>
          <xsl:attribute name="p">
            <xsl:call-template name="holder-path"><xsl:with-param name="holder" select="$holder"/></xsl:call-template>
          </xsl:attribute>
        </o>
      </xsl:for-each>
    </xsl:for-each>
  </xsl:variable>
  <xsl:variable name="occurrences" select="exsl:node-set($occurrence-table)/o"/>

  <xsl:template match="/">
    <html lang="{$language}">
      <head>
        <meta name="viewport" content="width=device-width, initial-scale=1"/>
        <title>
          <xsl:call-template name="label"><xsl:with-param name="key" select="'index'"/></xsl:call-template>
        </title>
        <link rel="stylesheet" href="{$css}"/>
      </head>
      <body>
        <xsl:variable name="runs" select="$readable/RUN"/>
        <xsl:variable name="total" select="sum($runs/SERVICE/@NB_TEST)"/>
        <xsl:variable name="passed" select="sum($runs/SERVICE/@NB_VALID)"/>
        <xsl:variable name="failed" select="sum($runs/SERVICE/@NB_INVALID)"/>
        <xsl:variable name="status">
          <xsl:choose>
            <xsl:when test="$runs[@STATUS != 'OK'] or /REPORTS/REPORT[@ERROR]">KO</xsl:when>
            <xsl:otherwise>OK</xsl:otherwise>
          </xsl:choose>
        </xsl:variable>
        <header class="top">
          <h1>
            <xsl:call-template name="badge"><xsl:with-param name="status" select="$status"/></xsl:call-template>
            <xsl:text> </xsl:text>
            <xsl:call-template name="label"><xsl:with-param name="key" select="'index'"/></xsl:call-template>
          </h1>
          <dl class="figures">
            <div>
              <dt><xsl:call-template name="label"><xsl:with-param name="key" select="'reports'"/></xsl:call-template></dt>
              <dd><xsl:value-of select="count(/REPORTS/REPORT)"/></dd>
            </div>
            <div>
              <dt><xsl:call-template name="label"><xsl:with-param name="key" select="'tests'"/></xsl:call-template></dt>
              <dd><xsl:value-of select="$total"/></dd>
            </div>
            <div class="ok">
              <dt><xsl:call-template name="label"><xsl:with-param name="key" select="'passed'"/></xsl:call-template></dt>
              <dd><xsl:value-of select="$passed"/></dd>
            </div>
            <div class="ko">
              <dt><xsl:call-template name="label"><xsl:with-param name="key" select="'failed'"/></xsl:call-template></dt>
              <dd><xsl:value-of select="$failed"/></dd>
            </div>
            <div class="rate">
              <dt><xsl:call-template name="label"><xsl:with-param name="key" select="'pass-rate'"/></xsl:call-template></dt>
              <dd>
                <xsl:call-template name="percent-bar">
                  <xsl:with-param name="part" select="$passed"/>
                  <xsl:with-param name="whole" select="$total"/>
                </xsl:call-template>
              </dd>
            </div>
          </dl>
          <nav>
            <a href="#reports"><xsl:call-template name="label"><xsl:with-param name="key" select="'reports'"/></xsl:call-template></a>
            <a href="#traceability"><xsl:call-template name="label"><xsl:with-param name="key" select="'traceability'"/></xsl:call-template></a>
          </nav>
        </header>
        <main>
          <section id="reports">
            <h2><xsl:call-template name="label"><xsl:with-param name="key" select="'reports'"/></xsl:call-template></h2>
            <xsl:choose>
              <xsl:when test="/REPORTS/REPORT">
                <div class="scroll">
                  <table class="grid reports">
                    <thead>
                      <tr>
                        <th><xsl:call-template name="label"><xsl:with-param name="key" select="'report-column'"/></xsl:call-template></th>
                        <th><xsl:call-template name="label"><xsl:with-param name="key" select="'status'"/></xsl:call-template></th>
                        <th class="num"><xsl:call-template name="label"><xsl:with-param name="key" select="'tests'"/></xsl:call-template></th>
                        <th class="num"><xsl:call-template name="label"><xsl:with-param name="key" select="'passed'"/></xsl:call-template></th>
                        <th class="num"><xsl:call-template name="label"><xsl:with-param name="key" select="'failed'"/></xsl:call-template></th>
                        <th><xsl:call-template name="label"><xsl:with-param name="key" select="'pass-rate'"/></xsl:call-template></th>
                      </tr>
                    </thead>
                    <tbody>
                      <xsl:apply-templates select="/REPORTS/REPORT"/>
                    </tbody>
                    <tfoot>
                      <tr class="total">
                        <th><xsl:call-template name="label"><xsl:with-param name="key" select="'total'"/></xsl:call-template></th>
                        <td><xsl:call-template name="badge"><xsl:with-param name="status" select="$status"/></xsl:call-template></td>
                        <td class="num"><xsl:value-of select="$total"/></td>
                        <td class="num"><xsl:value-of select="$passed"/></td>
                        <td class="num"><xsl:value-of select="$failed"/></td>
                        <td>
                          <xsl:call-template name="percent-bar">
                            <xsl:with-param name="part" select="$passed"/>
                            <xsl:with-param name="whole" select="$total"/>
                          </xsl:call-template>
                        </td>
                      </tr>
                    </tfoot>
                  </table>
                </div>
              </xsl:when>
              <xsl:otherwise>
                <p class="none"><xsl:call-template name="label"><xsl:with-param name="key" select="'no-report'"/></xsl:call-template></p>
              </xsl:otherwise>
            </xsl:choose>
          </section>
          <xsl:call-template name="traceability"/>
        </main>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="REPORT[@ERROR]">
    <tr class="unreadable">
      <td>
        <xsl:choose>
          <xsl:when test="@PAGE"><a href="{@PAGE}"><xsl:value-of select="@FILE"/></a></xsl:when>
          <xsl:otherwise><xsl:value-of select="@FILE"/></xsl:otherwise>
        </xsl:choose>
      </td>
      <td><xsl:call-template name="badge"><xsl:with-param name="status" select="'KO'"/></xsl:call-template></td>
      <td colspan="4">
        <xsl:call-template name="label"><xsl:with-param name="key" select="'unreadable'"/></xsl:call-template>
        <xsl:value-of select="concat(': ', @ERROR)"/>
      </td>
    </tr>
  </xsl:template>

  <xsl:template match="REPORT">
    <xsl:variable name="run" select="RUN"/>
    <xsl:variable name="total" select="sum($run/SERVICE/@NB_TEST)"/>
    <xsl:variable name="passed" select="sum($run/SERVICE/@NB_VALID)"/>
    <tr>
      <td>
        <a href="{@PAGE}"><xsl:value-of select="@LABEL"/></a>
        <!-- A report that goes by its page's name (its own is shared or
             missing) still shows its own; one that goes by its own name
             shows its page's when that differs. -->
        <xsl:variable name="name" select="string($run/REPORT_INFO/@REPORT_NAME)"/>
        <xsl:choose>
          <xsl:when test="$name != '' and $name != @LABEL">
            <xsl:text> </xsl:text>
            <span class="page"><xsl:value-of select="$name"/></span>
          </xsl:when>
          <xsl:when test="@PAGE_NAME != concat(@LABEL, '.html')">
            <xsl:text> </xsl:text>
            <span class="page"><xsl:value-of select="@PAGE_NAME"/></span>
          </xsl:when>
        </xsl:choose>
      </td>
      <td><xsl:call-template name="badge"><xsl:with-param name="status" select="$run/@STATUS"/></xsl:call-template></td>
      <td class="num"><xsl:value-of select="$total"/></td>
      <td class="num"><xsl:value-of select="$passed"/></td>
      <td class="num"><xsl:value-of select="sum($run/SERVICE/@NB_INVALID)"/></td>
      <td>
        <xsl:call-template name="percent-bar">
          <xsl:with-param name="part" select="$passed"/>
          <xsl:with-param name="whole" select="$total"/>
        </xsl:call-template>
      </td>
    </tr>
  </xsl:template>

  <!-- Every requirement once, KO over the campaign when any holder in any
       report failed; those first. -->
  <xsl:template name="traceability">
    <xsl:variable name="distinct"
        select="$occurrences[generate-id() = generate-id(key('occurrence-by-name', @n)[1])]"/>
    <section id="traceability">
      <h2><xsl:call-template name="label"><xsl:with-param name="key" select="'traceability'"/></xsl:call-template></h2>
      <xsl:choose>
        <xsl:when test="$distinct">
          <div class="scroll">
            <table class="grid trace">
              <thead>
                <tr>
                  <th><xsl:call-template name="label"><xsl:with-param name="key" select="'requirement'"/></xsl:call-template></th>
                  <th><xsl:call-template name="label"><xsl:with-param name="key" select="'status'"/></xsl:call-template></th>
                  <th><xsl:call-template name="label"><xsl:with-param name="key" select="'covered-by'"/></xsl:call-template></th>
                </tr>
              </thead>
              <tbody>
                <xsl:for-each select="$distinct[key('occurrence-by-name', @n)[@s != 'OK']]">
                  <xsl:sort select="@n"/>
                  <xsl:call-template name="trace-row"><xsl:with-param name="status" select="'KO'"/></xsl:call-template>
                </xsl:for-each>
                <xsl:for-each select="$distinct[not(key('occurrence-by-name', @n)[@s != 'OK'])]">
                  <xsl:sort select="@n"/>
                  <xsl:call-template name="trace-row"><xsl:with-param name="status" select="'OK'"/></xsl:call-template>
                </xsl:for-each>
              </tbody>
            </table>
          </div>
        </xsl:when>
        <xsl:otherwise>
          <p class="none"><xsl:call-template name="label"><xsl:with-param name="key" select="'no-requirement'"/></xsl:call-template></p>
        </xsl:otherwise>
      </xsl:choose>
    </section>
  </xsl:template>

  <xsl:template name="trace-row">
    <xsl:param name="status"/>
    <tr>
      <th><xsl:value-of select="@n"/></th>
      <td><xsl:call-template name="badge"><xsl:with-param name="status" select="$status"/></xsl:call-template></td>
      <td>
        <xsl:for-each select="key('occurrence-by-name', @n)">
          <a href="{$readable[position() = current()/@r]/@PAGE}#{@h}">
            <xsl:if test="@s != 'OK'"><xsl:attribute name="class">ko</xsl:attribute></xsl:if>
            <xsl:value-of select="concat(@t, ': ', @p)"/>
          </a>
          <xsl:text> </xsl:text>
        </xsl:for-each>
      </td>
    </tr>
  </xsl:template>

</xsl:stylesheet>
