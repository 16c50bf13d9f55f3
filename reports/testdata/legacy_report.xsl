<?xml version="1.0" encoding="UTF-8"?>
<!--
  testreq_report.xsl: turns a requirement report written by trepgen (a RUN
  document, file.req.xml) into one self-contained HTML page.

    xsltproc testreq_report.xsl file.req.xml > file.html

  A browser that applies XSLT also renders file.req.xml directly when this
  style sheet lies beside it, since every report names "testreq_report.xsl".

  XSLT 1.0, no extension functions, no script, no external resources.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

  <xsl:output method="html" encoding="UTF-8" indent="no"
              doctype-system="about:legacy-compat"/>

  <!-- Every REQUIREMENT of the report, wherever it stands, by its name. -->
  <xsl:key name="requirement-by-name" match="REQUIREMENT" use="@NAME"/>

  <!-- Elements of RUN with a meaning of their own; everything else directly
       under RUN is a typed entry from the header file (tag, NAME and one
       other attribute). -->
  <xsl:variable name="typed-entries"
      select="/RUN/*[not(self::REPORT_INFO or self::ENV_INFO or self::SERVICE
                     or self::COMMENT or self::REQUIREMENTS
                     or self::COVERAGE_RESULT)]"/>

  <!-- The first REQUIREMENT of each name: one per distinct requirement. -->
  <xsl:variable name="distinct-requirements"
      select="//REQUIREMENT[generate-id() =
                            generate-id(key('requirement-by-name', @NAME)[1])]"/>

  <xsl:variable name="tests-total" select="sum(/RUN/SERVICE/@NB_TEST)"/>
  <xsl:variable name="tests-passed" select="sum(/RUN/SERVICE/@NB_VALID)"/>
  <xsl:variable name="tests-failed" select="sum(/RUN/SERVICE/@NB_INVALID)"/>

  <!-- ===================================================================
       Page
       =================================================================== -->

  <xsl:template match="/">
    <xsl:apply-templates select="RUN"/>
  </xsl:template>

  <xsl:template match="RUN">
    <html lang="en">
      <head>
        <meta name="viewport" content="width=device-width, initial-scale=1"/>
        <title>
          <xsl:text>Requirement report: </xsl:text>
          <xsl:value-of select="REPORT_INFO/@REPORT_NAME"/>
          <xsl:text> (</xsl:text>
          <xsl:value-of select="@STATUS"/>
          <xsl:text>)</xsl:text>
        </title>
        <style><xsl:call-template name="style"/></style>
      </head>
      <body>
        <header class="page">
          <h1>
            <xsl:call-template name="badge">
              <xsl:with-param name="status" select="@STATUS"/>
            </xsl:call-template>
            <xsl:text> Requirement report </xsl:text>
            <span class="subject"><xsl:value-of select="REPORT_INFO/@REPORT_NAME"/></span>
          </h1>
          <p class="byline">
            <xsl:text>Test suite </xsl:text>
            <code><xsl:value-of select="@TESTSUITE_PATH"/></code>
            <xsl:text>, author </xsl:text>
            <xsl:value-of select="@AUTHOR"/>
            <xsl:if test="REPORT_INFO/@RUN_DATE">
              <xsl:text>, run </xsl:text>
              <xsl:value-of select="REPORT_INFO/@RUN_DATE"/>
            </xsl:if>
          </p>
          <nav>
            <a href="#summary">Summary</a>
            <a href="#information">Run information</a>
            <a href="#services">Services</a>
            <a href="#requirements">Requirement index</a>
            <a href="#coverage">Coverage</a>
          </nav>
        </header>
        <main>
          <xsl:call-template name="summary"/>
          <xsl:call-template name="information"/>
          <xsl:call-template name="services"/>
          <xsl:call-template name="requirement-index"/>
          <xsl:call-template name="coverage-overview"/>
        </main>
        <footer>
          <xsl:text>Rendered by testreq_report.xsl from the requirement report of </xsl:text>
          <xsl:value-of select="REPORT_INFO/@REPORT_NAME"/>
          <xsl:text>.</xsl:text>
        </footer>
      </body>
    </html>
  </xsl:template>

  <!-- ===================================================================
       Summary: key figures, pass rate, one row per service
       =================================================================== -->

  <xsl:template name="summary">
    <xsl:variable name="services" select="/RUN/SERVICE"/>
    <xsl:variable name="requirements-ko"
        select="$distinct-requirements[key('requirement-by-name', @NAME)[@STATUS != 'OK']]"/>
    <section id="summary">
      <h2>Summary</h2>
      <div class="summary">
        <table class="figures">
          <tr>
            <th>Run status</th>
            <td>
              <xsl:call-template name="badge">
                <xsl:with-param name="status" select="/RUN/@STATUS"/>
              </xsl:call-template>
            </td>
          </tr>
          <tr>
            <th>Services</th>
            <td>
              <span class="figure"><xsl:value-of select="count($services)"/></span>
              <xsl:text> (</xsl:text>
              <xsl:value-of select="count($services[@STATUS = 'OK'])"/>
              <xsl:text> OK, </xsl:text>
              <xsl:value-of select="count($services) - count($services[@STATUS = 'OK'])"/>
              <xsl:text> KO)</xsl:text>
            </td>
          </tr>
          <tr>
            <th>Tests</th>
            <td><span class="figure"><xsl:value-of select="$tests-total"/></span></td>
          </tr>
          <tr class="ok">
            <th>Tests passed</th>
            <td><span class="figure"><xsl:value-of select="$tests-passed"/></span></td>
          </tr>
          <tr class="ko">
            <th>Tests failed</th>
            <td><span class="figure"><xsl:value-of select="$tests-failed"/></span></td>
          </tr>
          <tr>
            <th>Requirements</th>
            <td>
              <span class="figure"><xsl:value-of select="count($distinct-requirements)"/></span>
              <xsl:text> (</xsl:text>
              <xsl:value-of select="count($distinct-requirements) - count($requirements-ko)"/>
              <xsl:text> OK, </xsl:text>
              <xsl:value-of select="count($requirements-ko)"/>
              <xsl:text> KO)</xsl:text>
            </td>
          </tr>
        </table>
        <div class="pass-rate">
          <h3>Pass rate</h3>
          <xsl:choose>
            <xsl:when test="$tests-total &gt; 0">
              <xsl:variable name="passed-pct" select="$tests-passed * 100 div $tests-total"/>
              <xsl:variable name="failed-pct" select="$tests-failed * 100 div $tests-total"/>
              <p class="rate">
                <span class="figure">
                  <xsl:value-of select="format-number($passed-pct, '0.#')"/>
                  <xsl:text>%</xsl:text>
                </span>
                <xsl:text> (</xsl:text>
                <xsl:value-of select="$tests-passed"/>
                <xsl:text> of </xsl:text>
                <xsl:value-of select="$tests-total"/>
                <xsl:text> tests passed)</xsl:text>
              </p>
              <div class="bar large" title="passed / failed">
                <span class="fill ok" style="width:{format-number($passed-pct, '0.##')}%"></span>
                <span class="fill ko" style="width:{format-number($failed-pct, '0.##')}%"></span>
              </div>
            </xsl:when>
            <xsl:otherwise>
              <p class="none">No test in this report.</p>
            </xsl:otherwise>
          </xsl:choose>
        </div>
      </div>
      <xsl:if test="$services">
        <table class="grid services-overview">
          <thead>
            <tr>
              <th>Service</th><th>Type</th><th>Status</th>
              <th class="num">Passed</th><th class="num">Failed</th><th class="num">Tests</th>
              <th>Pass rate</th>
            </tr>
          </thead>
          <tbody>
            <xsl:for-each select="$services">
              <tr>
                <td><a href="#{generate-id()}"><xsl:value-of select="@NAME"/></a></td>
                <td><xsl:value-of select="@TYPE"/></td>
                <td>
                  <xsl:call-template name="badge">
                    <xsl:with-param name="status" select="@STATUS"/>
                  </xsl:call-template>
                </td>
                <td class="num"><xsl:value-of select="@NB_VALID"/></td>
                <td class="num"><xsl:value-of select="@NB_INVALID"/></td>
                <td class="num"><xsl:value-of select="@NB_TEST"/></td>
                <td>
                  <xsl:call-template name="percent-bar">
                    <xsl:with-param name="part" select="@NB_VALID"/>
                    <xsl:with-param name="whole" select="@NB_TEST"/>
                  </xsl:call-template>
                </td>
              </tr>
            </xsl:for-each>
          </tbody>
        </table>
      </xsl:if>
    </section>
  </xsl:template>

  <!-- ===================================================================
       Run information: REPORT_INFO, ENV_INFO, typed entries, and the run's
       own comments, requirements and coverage
       =================================================================== -->

  <xsl:template name="information">
    <section id="information">
      <h2>Run information</h2>
      <div class="columns">
        <div>
          <h3>Report</h3>
          <table class="grid keyvalue report-info">
            <xsl:for-each select="REPORT_INFO/@*">
              <tr>
                <th title="{name()}">
                  <xsl:call-template name="report-info-label">
                    <xsl:with-param name="name" select="name()"/>
                  </xsl:call-template>
                </th>
                <td><xsl:value-of select="."/></td>
              </tr>
            </xsl:for-each>
            <xsl:if test="not(REPORT_INFO/@*)">
              <tr><td class="none">No identification data in the test run.</td></tr>
            </xsl:if>
          </table>
        </div>
        <div>
          <h3>Environment</h3>
          <xsl:choose>
            <xsl:when test="ENV_INFO/@* or $typed-entries">
              <xsl:if test="ENV_INFO/@*">
                <table class="grid keyvalue env-info">
                  <xsl:for-each select="ENV_INFO/@*">
                    <tr>
                      <th><xsl:value-of select="name()"/></th>
                      <td class="pre"><xsl:value-of select="."/></td>
                    </tr>
                  </xsl:for-each>
                </table>
              </xsl:if>
              <xsl:if test="$typed-entries">
                <table class="grid typed-entries">
                  <thead>
                    <tr><th>Entry</th><th>Name</th><th>Attribute</th><th>Value</th></tr>
                  </thead>
                  <tbody>
                    <xsl:for-each select="$typed-entries">
                      <xsl:variable name="entry" select="."/>
                      <xsl:for-each select="@*[name() != 'NAME']">
                        <tr>
                          <td><xsl:value-of select="name($entry)"/></td>
                          <td><xsl:value-of select="$entry/@NAME"/></td>
                          <td><xsl:value-of select="name()"/></td>
                          <td class="pre"><xsl:value-of select="."/></td>
                        </tr>
                      </xsl:for-each>
                      <xsl:if test="not(@*[name() != 'NAME'])">
                        <tr>
                          <td><xsl:value-of select="name()"/></td>
                          <td><xsl:value-of select="@NAME"/></td>
                          <td></td>
                          <td></td>
                        </tr>
                      </xsl:if>
                    </xsl:for-each>
                  </tbody>
                </table>
              </xsl:if>
            </xsl:when>
            <xsl:otherwise>
              <p class="none">No environment information (no header file was given).</p>
            </xsl:otherwise>
          </xsl:choose>
        </div>
      </div>
      <xsl:if test="COMMENT or REQUIREMENTS or COVERAGE_RESULT">
        <div class="holder run-notes" id="{generate-id()}">
          <h3>Comments, requirements and coverage of the run</h3>
          <xsl:call-template name="notes"/>
          <xsl:call-template name="coverage"/>
        </div>
      </xsl:if>
    </section>
  </xsl:template>

  <xsl:template name="report-info-label">
    <xsl:param name="name"/>
    <xsl:choose>
      <xsl:when test="$name = 'REPORT_NAME'">Report name</xsl:when>
      <xsl:when test="$name = 'VERSION'">Version</xsl:when>
      <xsl:when test="$name = 'TOOL_VERSION'">Tool version</xsl:when>
      <xsl:when test="$name = 'TARGET'">Target</xsl:when>
      <xsl:when test="$name = 'PTU_FILE_NAME'">Test script</xsl:when>
      <xsl:when test="$name = 'PTU_VERSION'">Test script version</xsl:when>
      <xsl:when test="$name = 'SRC_FILE_NAME'">Source file</xsl:when>
      <xsl:when test="$name = 'SRC_VERSION'">Source version</xsl:when>
      <xsl:when test="$name = 'PREPRO_DATE'">Preprocessing date</xsl:when>
      <xsl:when test="$name = 'RUN_DATE'">Run date</xsl:when>
      <xsl:when test="$name = 'POSTPRO_DATE'">Postprocessing date</xsl:when>
      <xsl:otherwise><xsl:value-of select="$name"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- ===================================================================
       Services, tests and elements
       =================================================================== -->

  <xsl:template name="services">
    <section id="services">
      <h2>Services</h2>
      <xsl:apply-templates select="SERVICE"/>
      <xsl:if test="not(SERVICE)">
        <p class="none">No service in this report.</p>
      </xsl:if>
    </section>
  </xsl:template>

  <xsl:template match="SERVICE">
    <article class="service holder" id="{generate-id()}">
      <h3>
        <xsl:call-template name="badge">
          <xsl:with-param name="status" select="@STATUS"/>
        </xsl:call-template>
        <xsl:text> Service </xsl:text>
        <span class="subject"><xsl:value-of select="@NAME"/></span>
        <xsl:if test="string(@TYPE)">
          <xsl:text> </xsl:text>
          <span class="type"><xsl:value-of select="@TYPE"/></span>
        </xsl:if>
      </h3>
      <p class="counts">
        <span class="ok"><xsl:value-of select="@NB_VALID"/> passed</span>
        <xsl:text>, </xsl:text>
        <span class="ko"><xsl:value-of select="@NB_INVALID"/> failed</span>
        <xsl:text>, </xsl:text>
        <xsl:value-of select="@NB_TEST"/>
        <xsl:choose>
          <xsl:when test="@NB_TEST = 1"> test</xsl:when>
          <xsl:otherwise> tests</xsl:otherwise>
        </xsl:choose>
      </p>
      <xsl:call-template name="notes"/>
      <xsl:apply-templates select="TEST"/>
      <xsl:call-template name="coverage"/>
    </article>
  </xsl:template>

  <xsl:template match="TEST">
    <div class="test holder" id="{generate-id()}">
      <h4>
        <xsl:call-template name="badge">
          <xsl:with-param name="status" select="@STATUS"/>
        </xsl:call-template>
        <xsl:text> Test </xsl:text>
        <span class="subject"><xsl:value-of select="@NAME"/></span>
      </h4>
      <xsl:call-template name="notes"/>
      <xsl:if test="ELEMENT">
        <div class="elements">
          <xsl:apply-templates select="ELEMENT"/>
        </div>
      </xsl:if>
      <xsl:call-template name="coverage"/>
    </div>
  </xsl:template>

  <xsl:template match="ELEMENT">
    <div class="element holder" id="{generate-id()}">
      <h5>
        <xsl:call-template name="badge">
          <xsl:with-param name="status" select="@STATUS"/>
        </xsl:call-template>
        <xsl:text> Element </xsl:text>
        <span class="subject"><xsl:value-of select="@NAME"/></span>
      </h5>
      <xsl:call-template name="notes"/>
    </div>
  </xsl:template>

  <!-- Comments and requirements of the context node (RUN, SERVICE, TEST or
       ELEMENT). A TEST may hold several REQUIREMENTS blocks: its own and one
       per element; they are shown as one table. -->
  <xsl:template name="notes">
    <xsl:if test="COMMENT">
      <ul class="comments">
        <xsl:for-each select="COMMENT">
          <li><xsl:value-of select="."/></li>
        </xsl:for-each>
      </ul>
    </xsl:if>
    <xsl:if test="REQUIREMENTS/REQUIREMENT">
      <table class="grid requirements">
        <thead>
          <tr><th>Requirement</th><th>Status</th><th>Attributes</th></tr>
        </thead>
        <tbody>
          <xsl:for-each select="REQUIREMENTS/REQUIREMENT">
            <tr title="{@VALUE}">
              <td class="requirement-name">
                <xsl:call-template name="requirement-name"/>
              </td>
              <td>
                <xsl:call-template name="badge">
                  <xsl:with-param name="status" select="@STATUS"/>
                </xsl:call-template>
              </td>
              <td>
                <xsl:for-each select="ATTRIBUTE">
                  <span class="attribute">
                    <span class="key"><xsl:value-of select="@NAME"/></span>
                    <xsl:text>=</xsl:text>
                    <span class="value"><xsl:value-of select="@VALUE"/></span>
                  </span>
                  <xsl:text> </xsl:text>
                </xsl:for-each>
              </td>
            </tr>
          </xsl:for-each>
        </tbody>
      </table>
    </xsl:if>
  </xsl:template>

  <xsl:template name="requirement-name">
    <xsl:choose>
      <xsl:when test="string(@NAME)"><xsl:value-of select="@NAME"/></xsl:when>
      <xsl:otherwise><span class="none">(no name)</span></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- ===================================================================
       Coverage
       =================================================================== -->

  <!-- The COVERAGE_RESULT blocks of the context node, one table per module. -->
  <xsl:template name="coverage">
    <xsl:for-each select="COVERAGE_RESULT">
      <xsl:variable name="covered" select="sum(COVERAGE_DETAILS/@COVERED_BRANCH)"/>
      <xsl:variable name="total" select="sum(COVERAGE_DETAILS/@BRANCH_NUMBER)"/>
      <table class="grid coverage">
        <caption>
          <xsl:text>Coverage of </xsl:text>
          <code><xsl:value-of select="@MODULE"/></code>
          <xsl:text>: </xsl:text>
          <xsl:value-of select="$covered"/>
          <xsl:text>/</xsl:text>
          <xsl:value-of select="$total"/>
          <xsl:text> branches </xsl:text>
          <xsl:call-template name="percent-bar">
            <xsl:with-param name="part" select="$covered"/>
            <xsl:with-param name="whole" select="$total"/>
          </xsl:call-template>
        </caption>
        <thead>
          <tr><th>Branch</th><th class="num">Covered</th><th class="num">Branches</th></tr>
        </thead>
        <tbody>
          <xsl:for-each select="COVERAGE_DETAILS">
            <tr>
              <xsl:if test="number(@COVERED_BRANCH) &lt; number(@BRANCH_NUMBER)">
                <xsl:attribute name="class">partial</xsl:attribute>
              </xsl:if>
              <td><code><xsl:value-of select="@CODE"/></code></td>
              <td class="num"><xsl:value-of select="@COVERED_BRANCH"/></td>
              <td class="num"><xsl:value-of select="@BRANCH_NUMBER"/></td>
            </tr>
          </xsl:for-each>
        </tbody>
      </table>
    </xsl:for-each>
  </xsl:template>

  <xsl:template name="coverage-overview">
    <section id="coverage">
      <h2>Coverage</h2>
      <xsl:choose>
        <xsl:when test="//COVERAGE_RESULT">
          <table class="grid coverage-overview">
            <thead>
              <tr>
                <th>Measured in</th><th>Module</th>
                <th class="num">Covered</th><th>Coverage</th>
              </tr>
            </thead>
            <tbody>
              <xsl:for-each select="//COVERAGE_RESULT">
                <xsl:variable name="covered" select="sum(COVERAGE_DETAILS/@COVERED_BRANCH)"/>
                <xsl:variable name="total" select="sum(COVERAGE_DETAILS/@BRANCH_NUMBER)"/>
                <tr>
                  <td>
                    <a href="#{generate-id(..)}">
                      <xsl:call-template name="holder-path">
                        <xsl:with-param name="holder" select=".."/>
                      </xsl:call-template>
                    </a>
                  </td>
                  <td><code><xsl:value-of select="@MODULE"/></code></td>
                  <td class="num">
                    <xsl:value-of select="$covered"/>
                    <xsl:text>/</xsl:text>
                    <xsl:value-of select="$total"/>
                  </td>
                  <td>
                    <xsl:call-template name="percent-bar">
                      <xsl:with-param name="part" select="$covered"/>
                      <xsl:with-param name="whole" select="$total"/>
                    </xsl:call-template>
                  </td>
                </tr>
              </xsl:for-each>
            </tbody>
          </table>
        </xsl:when>
        <xsl:otherwise>
          <p class="none">No coverage result in this report.</p>
        </xsl:otherwise>
      </xsl:choose>
    </section>
  </xsl:template>

  <!-- ===================================================================
       Requirement index: every distinct requirement name with each place
       that covers it
       =================================================================== -->

  <xsl:template name="requirement-index">
    <section id="requirements">
      <h2>Requirement index</h2>
      <xsl:choose>
        <xsl:when test="$distinct-requirements">
          <table class="grid requirement-index">
            <thead>
              <tr><th>Requirement</th><th>Status</th><th>Covered by</th></tr>
            </thead>
            <tbody>
              <xsl:for-each select="$distinct-requirements">
                <xsl:sort select="@NAME"/>
                <xsl:variable name="occurrences" select="key('requirement-by-name', @NAME)"/>
                <tr>
                  <td class="requirement-name">
                    <xsl:call-template name="requirement-name"/>
                  </td>
                  <td>
                    <xsl:call-template name="badge">
                      <xsl:with-param name="status">
                        <xsl:choose>
                          <xsl:when test="$occurrences[@STATUS != 'OK']">KO</xsl:when>
                          <xsl:otherwise>OK</xsl:otherwise>
                        </xsl:choose>
                      </xsl:with-param>
                    </xsl:call-template>
                  </td>
                  <td>
                    <xsl:for-each select="$occurrences">
                      <span class="occurrence">
                        <a href="#{generate-id(../..)}">
                          <xsl:call-template name="holder-path">
                            <xsl:with-param name="holder" select="../.."/>
                          </xsl:call-template>
                        </a>
                        <xsl:text> </xsl:text>
                        <xsl:call-template name="badge">
                          <xsl:with-param name="status" select="@STATUS"/>
                        </xsl:call-template>
                      </span>
                      <xsl:text> </xsl:text>
                    </xsl:for-each>
                  </td>
                </tr>
              </xsl:for-each>
            </tbody>
          </table>
        </xsl:when>
        <xsl:otherwise>
          <p class="none">No requirement in this report.</p>
        </xsl:otherwise>
      </xsl:choose>
    </section>
  </xsl:template>

  <!-- Where a holder stands: "service / test / element", or "run" for
       entries of the run itself, followed by the holder's kind. -->
  <xsl:template name="holder-path">
    <xsl:param name="holder"/>
    <xsl:variable name="path"
        select="$holder/ancestor-or-self::*[self::SERVICE or self::TEST or self::ELEMENT]"/>
    <xsl:choose>
      <xsl:when test="$path">
        <xsl:for-each select="$path">
          <xsl:if test="position() &gt; 1"> / </xsl:if>
          <xsl:value-of select="@NAME"/>
        </xsl:for-each>
        <span class="kind">
          <xsl:text> </xsl:text>
          <xsl:choose>
            <xsl:when test="$holder/self::SERVICE">service</xsl:when>
            <xsl:when test="$holder/self::TEST">test</xsl:when>
            <xsl:otherwise>element</xsl:otherwise>
          </xsl:choose>
        </span>
      </xsl:when>
      <xsl:otherwise>run</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- ===================================================================
       Small pieces
       =================================================================== -->

  <xsl:template name="badge">
    <xsl:param name="status"/>
    <xsl:variable name="class">
      <xsl:choose>
        <xsl:when test="$status = 'OK'">ok</xsl:when>
        <xsl:when test="$status = 'KO'">ko</xsl:when>
        <xsl:otherwise>other</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <span class="badge {$class}"><xsl:value-of select="$status"/></span>
  </xsl:template>

  <!-- A bar filled to part/whole, and the percentage; "n/a" for a zero whole. -->
  <xsl:template name="percent-bar">
    <xsl:param name="part"/>
    <xsl:param name="whole"/>
    <xsl:choose>
      <xsl:when test="number($whole) &gt; 0">
        <xsl:variable name="pct" select="$part * 100 div $whole"/>
        <xsl:variable name="level">
          <xsl:choose>
            <xsl:when test="$pct &gt;= 80">ok</xsl:when>
            <xsl:when test="$pct &gt;= 50">warn</xsl:when>
            <xsl:otherwise>ko</xsl:otherwise>
          </xsl:choose>
        </xsl:variable>
        <span class="bar">
          <span class="fill {$level}" style="width:{format-number($pct, '0.##')}%"></span>
        </span>
        <span class="pct">
          <xsl:value-of select="format-number($pct, '0.#')"/>
          <xsl:text>%</xsl:text>
        </span>
      </xsl:when>
      <xsl:otherwise>
        <span class="pct none">n/a</span>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="style">
    <xsl:text>
:root { --ok: #1a7f37; --ok-bg: #dafbe1; --ko: #c4232d; --ko-bg: #ffebe9;
        --warn: #b26b00; --line: #d0d7de; --muted: #59636e; --head: #f3f5f7; }
* { box-sizing: border-box; }
body { margin: 0; font: 14px/1.45 "DejaVu Sans", "Liberation Sans", Arial, sans-serif;
       color: #1f2328; background: #fff; }
header.page { background: #24292f; color: #fff; padding: 18px 32px 10px; }
header.page h1 { margin: 0 0 4px; font-size: 22px; }
header.page .byline { margin: 0 0 10px; color: #d0d7de; }
header.page code { color: #fff; }
nav a { color: #9ecbff; margin-right: 18px; text-decoration: none; }
nav a:hover { text-decoration: underline; }
main { max-width: 1120px; margin: 0 auto; padding: 8px 32px 24px; }
section { margin-top: 22px; }
h2 { font-size: 19px; border-bottom: 2px solid var(--line); padding-bottom: 4px; }
h3 { font-size: 16px; margin: 14px 0 6px; }
h4 { font-size: 15px; margin: 0 0 6px; }
h5 { font-size: 14px; margin: 0 0 4px; }
code { font-family: "DejaVu Sans Mono", "Liberation Mono", monospace; font-size: 13px; }
.subject { font-weight: bold; }
.type { margin-left: 8px; font-size: 12px; font-weight: normal; color: var(--muted);
        border: 1px solid var(--line); border-radius: 10px; padding: 0 8px; }
.kind { color: var(--muted); font-size: 12px; }
.none { color: var(--muted); font-style: italic; }
.pre { white-space: pre-wrap; }
.badge { display: inline-block; min-width: 30px; padding: 1px 7px; border-radius: 4px;
         font: bold 12px/1.5 "DejaVu Sans Mono", monospace; text-align: center;
         vertical-align: middle; }
.badge.ok { color: var(--ok); background: var(--ok-bg); border: 1px solid var(--ok); }
.badge.ko { color: var(--ko); background: var(--ko-bg); border: 1px solid var(--ko); }
.badge.other { color: var(--muted); background: var(--head); border: 1px solid var(--line); }
header.page .badge { font-size: 16px; padding: 2px 10px; }
.summary { display: flex; flex-wrap: wrap; gap: 28px; align-items: flex-start; }
table.figures { border-collapse: collapse; }
table.figures th { text-align: left; font-weight: normal; color: var(--muted); padding: 4px 18px 4px 0; }
table.figures td { padding: 4px 0; }
table.figures tr.ok .figure { color: var(--ok); }
table.figures tr.ko .figure { color: var(--ko); }
.figure { font-size: 18px; font-weight: bold; }
.pass-rate { flex: 1; min-width: 320px; }
.pass-rate h3 { margin-top: 0; }
.rate { margin: 0 0 8px; }
.bar { display: inline-flex; width: 140px; height: 12px; background: #eaeef2;
       border-radius: 6px; overflow: hidden; vertical-align: middle; margin-right: 6px; }
.bar.large { display: flex; width: 100%; height: 22px; border-radius: 4px; }
.fill { display: block; height: 100%; }
.fill.ok { background: #2da44e; } .fill.warn { background: #d4a72c; } .fill.ko { background: #cf222e; }
.pct { font-variant-numeric: tabular-nums; }
table.grid { border-collapse: collapse; margin: 6px 0 12px; width: 100%; }
table.grid th, table.grid td { border: 1px solid var(--line); padding: 4px 8px;
                               text-align: left; vertical-align: top; }
table.grid thead th { background: var(--head); }
table.grid caption { text-align: left; padding: 4px 0; font-weight: bold; }
table.keyvalue th { width: 40%; background: var(--head); font-weight: normal; }
td.num, th.num { text-align: right; font-variant-numeric: tabular-nums; }
.columns { display: flex; flex-wrap: wrap; gap: 28px; }
.columns > div { flex: 1; min-width: 320px; }
.holder { border: 1px solid var(--line); border-radius: 6px; padding: 10px 14px; margin: 10px 0; }
article.service { border-left: 5px solid var(--line); }
.test { background: #fafbfc; }
.element { background: #fff; margin-left: 12px; }
.counts { margin: 0 0 8px; color: var(--muted); }
.counts .ok { color: var(--ok); } .counts .ko { color: var(--ko); }
ul.comments { margin: 4px 0 8px; padding-left: 20px; color: #3b434b; font-style: italic; }
table.requirements td.requirement-name, table.requirement-index td.requirement-name {
  font-weight: bold; white-space: nowrap; }
.attribute { display: inline-block; margin: 1px 6px 1px 0; padding: 0 6px;
             border: 1px solid var(--line); border-radius: 10px; background: #f6f8fa; }
.attribute .key { color: var(--muted); }
table.requirements th:first-child, table.requirement-index th:first-child { width: 30%; }
table.requirements th:nth-child(2), table.requirement-index th:nth-child(2) { width: 80px; }
table.coverage th.num { width: 110px; }
table.coverage-overview th:first-child { width: 40%; }
.occurrence { display: block; }
.occurrence a { color: inherit; }
tr.partial code { color: var(--ko); }
footer { max-width: 1120px; margin: 0 auto; padding: 10px 32px 28px; color: var(--muted);
         font-size: 12px; }
@media print { header.page { background: none; color: #000; } nav { display: none; }
               .holder { break-inside: avoid; } }
</xsl:text>
  </xsl:template>

</xsl:stylesheet>
