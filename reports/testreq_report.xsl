<?xml version="1.0" encoding="UTF-8"?>
<!--
  testreq_report.xsl: turns a requirement report written by trepgen (a RUN
  document, file.req.xml) into one HTML page made for finding what failed:
  the counts and every failed test at the top, failing services first and
  open, passed ones folded, requirements with a failed holder first, and
  coverage per module as well as per listing.

    xsltproc testreq_report.xsl file.req.xml > file.html

  The parameter lang set to "fr" gives French labels.

  The page links the shared style sheet testreq_report.css (parameter css),
  which must lie beside it; trepgen-html writes both. No script, no inline
  style, no other resource. XSLT 1.0 with exsl:node-set only.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

  <xsl:include href="testreq_common.xsl"/>

  <xsl:output method="html" encoding="UTF-8" indent="no" doctype-system="about:legacy-compat"/>

  <xsl:key name="requirement-by-name" match="REQUIREMENT" use="@NAME"/>
  <xsl:key name="coverage-by-module" match="COVERAGE_RESULT" use="@MODULE"/>

  <xsl:variable name="typed-entries"
      select="/RUN/*[not(self::REPORT_INFO or self::ENV_INFO or self::SERVICE
                     or self::COMMENT or self::REQUIREMENTS or self::COVERAGE_RESULT)]"/>
  <xsl:variable name="distinct-requirements"
      select="//REQUIREMENT[generate-id() = generate-id(key('requirement-by-name', @NAME)[1])]"/>
  <xsl:variable name="failing-requirements"
      select="$distinct-requirements[key('requirement-by-name', @NAME)[@STATUS != 'OK']]"/>
  <xsl:variable name="tests-total" select="sum(/RUN/SERVICE/@NB_TEST)"/>
  <xsl:variable name="tests-passed" select="sum(/RUN/SERVICE/@NB_VALID)"/>
  <xsl:variable name="tests-failed" select="sum(/RUN/SERVICE/@NB_INVALID)"/>

  <xsl:template match="/">
    <xsl:apply-templates select="RUN"/>
  </xsl:template>

  <xsl:template match="RUN">
    <xsl:variable name="name" select="REPORT_INFO/@REPORT_NAME"/>
    <html lang="{$language}">
      <head>
        <meta name="viewport" content="width=device-width, initial-scale=1"/>
        <title>
          <xsl:call-template name="label"><xsl:with-param name="key" select="'report'"/></xsl:call-template>
          <xsl:value-of select="concat(': ', $name, ' (', @STATUS, ')')"/>
        </title>
        <link rel="stylesheet" href="{$css}"/>
      </head>
      <body>
        <header class="top">
          <h1>
            <xsl:call-template name="badge"><xsl:with-param name="status" select="@STATUS"/></xsl:call-template>
            <xsl:text> </xsl:text>
            <xsl:call-template name="label"><xsl:with-param name="key" select="'report'"/></xsl:call-template>
            <xsl:text> </xsl:text>
            <span class="subject"><xsl:value-of select="$name"/></span>
          </h1>
          <p class="byline">
            <xsl:if test="string(@TESTSUITE_PATH)">
              <xsl:call-template name="label"><xsl:with-param name="key" select="'suite'"/></xsl:call-template>
              <xsl:text> </xsl:text>
              <code><xsl:value-of select="@TESTSUITE_PATH"/></code>
              <xsl:text>, </xsl:text>
            </xsl:if>
            <xsl:call-template name="label">
              <xsl:with-param name="key">
                <xsl:choose>
                  <xsl:when test="string(@TESTSUITE_PATH)">author</xsl:when>
                  <xsl:otherwise>Author</xsl:otherwise>
                </xsl:choose>
              </xsl:with-param>
            </xsl:call-template>
            <xsl:value-of select="concat(' ', @AUTHOR)"/>
            <xsl:if test="REPORT_INFO/@RUN_DATE">
              <xsl:text>, </xsl:text>
              <xsl:call-template name="label"><xsl:with-param name="key" select="'run'"/></xsl:call-template>
              <xsl:value-of select="concat(' ', REPORT_INFO/@RUN_DATE)"/>
            </xsl:if>
          </p>
          <xsl:call-template name="figures"/>
          <nav>
            <a href="#failed"><xsl:call-template name="label"><xsl:with-param name="key" select="'failed-tests'"/></xsl:call-template></a>
            <a href="#services"><xsl:call-template name="label"><xsl:with-param name="key" select="'services'"/></xsl:call-template></a>
            <a href="#requirements"><xsl:call-template name="label"><xsl:with-param name="key" select="'requirements'"/></xsl:call-template></a>
            <a href="#coverage"><xsl:call-template name="label"><xsl:with-param name="key" select="'coverage'"/></xsl:call-template></a>
            <a href="#run"><xsl:call-template name="label"><xsl:with-param name="key" select="'information'"/></xsl:call-template></a>
          </nav>
        </header>
        <main>
          <xsl:call-template name="failed-tests"/>
          <xsl:call-template name="services"/>
          <xsl:call-template name="requirement-index"/>
          <xsl:call-template name="coverage-overview"/>
          <xsl:call-template name="information"/>
        </main>
        <footer>
          <xsl:choose>
            <xsl:when test="string($name)">
              <xsl:call-template name="label"><xsl:with-param name="key" select="'rendered'"/></xsl:call-template>
              <xsl:value-of select="concat(' ', $name, '.')"/>
            </xsl:when>
            <xsl:otherwise>
              <xsl:call-template name="label"><xsl:with-param name="key" select="'rendered-unnamed'"/></xsl:call-template>
            </xsl:otherwise>
          </xsl:choose>
        </footer>
      </body>
    </html>
  </xsl:template>

  <!-- The key figures: one line each, so they fit a narrow screen. -->
  <xsl:template name="figures">
    <xsl:variable name="services" select="/RUN/SERVICE"/>
    <dl class="figures">
      <div>
        <dt><xsl:call-template name="label"><xsl:with-param name="key" select="'tests'"/></xsl:call-template></dt>
        <dd><xsl:value-of select="$tests-total"/></dd>
      </div>
      <div class="ok">
        <dt><xsl:call-template name="label"><xsl:with-param name="key" select="'passed'"/></xsl:call-template></dt>
        <dd><xsl:value-of select="$tests-passed"/></dd>
      </div>
      <div class="ko">
        <dt><xsl:call-template name="label"><xsl:with-param name="key" select="'failed'"/></xsl:call-template></dt>
        <dd><xsl:value-of select="$tests-failed"/></dd>
      </div>
      <div>
        <dt><xsl:call-template name="label"><xsl:with-param name="key" select="'services'"/></xsl:call-template></dt>
        <dd><xsl:value-of select="concat(count($services), ' (', count($services[@STATUS = 'KO']), ' KO)')"/></dd>
      </div>
      <div>
        <dt><xsl:call-template name="label"><xsl:with-param name="key" select="'requirements'"/></xsl:call-template></dt>
        <dd><xsl:value-of select="concat(count($distinct-requirements), ' (', count($failing-requirements), ' KO)')"/></dd>
      </div>
      <div class="rate">
        <dt><xsl:call-template name="label"><xsl:with-param name="key" select="'pass-rate'"/></xsl:call-template></dt>
        <dd>
          <xsl:call-template name="percent-bar">
            <xsl:with-param name="part" select="$tests-passed"/>
            <xsl:with-param name="whole" select="$tests-total"/>
          </xsl:call-template>
        </dd>
      </div>
    </dl>
  </xsl:template>

  <!-- ===== Every failed test, with links ===== -->

  <xsl:template name="failed-tests">
    <xsl:variable name="failed" select="/RUN/SERVICE/TEST[@STATUS = 'KO']"/>
    <section id="failed">
      <h2>
        <xsl:call-template name="label"><xsl:with-param name="key" select="'failed-tests'"/></xsl:call-template>
        <xsl:value-of select="concat(' (', count($failed), ')')"/>
      </h2>
      <xsl:choose>
        <xsl:when test="$failed">
          <div class="scroll">
            <table class="grid failed">
              <thead>
                <tr>
                  <th><xsl:call-template name="label"><xsl:with-param name="key" select="'service'"/></xsl:call-template></th>
                  <th><xsl:call-template name="label"><xsl:with-param name="key" select="'test'"/></xsl:call-template></th>
                  <th><xsl:call-template name="label"><xsl:with-param name="key" select="'failed-elements'"/></xsl:call-template></th>
                  <th><xsl:call-template name="label"><xsl:with-param name="key" select="'requirements'"/></xsl:call-template></th>
                </tr>
              </thead>
              <tbody>
                <xsl:for-each select="$failed">
                  <xsl:variable name="service-anchor" select="concat('s', count(../preceding-sibling::SERVICE) + 1)"/>
                  <!-- The service once, beside all its failed tests. -->
                  <xsl:variable name="first" select="not(preceding-sibling::TEST[@STATUS = 'KO'])"/>
                  <tr>
                    <xsl:if test="$first">
                      <td class="svc">
                        <xsl:variable name="span" select="count(../TEST[@STATUS = 'KO'])"/>
                        <xsl:if test="$span &gt; 1"><xsl:attribute name="rowspan"><xsl:value-of select="$span"/></xsl:attribute></xsl:if>
                        <a href="#{$service-anchor}"><xsl:value-of select="../@NAME"/></a>
                      </td>
                    </xsl:if>
                    <td class="test"><a href="#{$service-anchor}-t{count(preceding-sibling::TEST) + 1}"><xsl:value-of select="@NAME"/></a></td>
                    <td>
                      <xsl:for-each select="ELEMENT[@STATUS != 'OK']">
                        <xsl:if test="position() &gt; 1">, </xsl:if>
                        <xsl:value-of select="@NAME"/>
                      </xsl:for-each>
                    </td>
                    <td>
                      <xsl:for-each select=".//REQUIREMENT">
                        <xsl:if test="position() &gt; 1">, </xsl:if>
                        <xsl:call-template name="requirement-link"/>
                      </xsl:for-each>
                    </td>
                  </tr>
                </xsl:for-each>
              </tbody>
            </table>
          </div>
        </xsl:when>
        <xsl:otherwise>
          <p class="none"><xsl:call-template name="label"><xsl:with-param name="key" select="'no-failed-test'"/></xsl:call-template></p>
        </xsl:otherwise>
      </xsl:choose>
    </section>
  </xsl:template>

  <xsl:template name="requirement-link">
    <a>
      <xsl:attribute name="href">
        <xsl:text>#</xsl:text>
        <xsl:call-template name="requirement-id"/>
      </xsl:attribute>
      <xsl:value-of select="@NAME"/>
    </a>
  </xsl:template>

  <!-- ===== Services: failing ones first and open, passed ones folded ===== -->

  <xsl:template name="services">
    <section id="services">
      <h2><xsl:call-template name="label"><xsl:with-param name="key" select="'services'"/></xsl:call-template></h2>
      <xsl:apply-templates select="SERVICE[@STATUS != 'OK']"/>
      <xsl:apply-templates select="SERVICE[@STATUS = 'OK']"/>
      <xsl:if test="not(SERVICE)">
        <p class="none"><xsl:call-template name="label"><xsl:with-param name="key" select="'no-service'"/></xsl:call-template></p>
      </xsl:if>
    </section>
  </xsl:template>

  <xsl:template match="SERVICE">
    <xsl:variable name="anchor" select="concat('s', count(preceding-sibling::SERVICE) + 1)"/>
    <details id="{$anchor}" class="svc">
      <xsl:if test="@STATUS != 'OK'"><xsl:attribute name="open">open</xsl:attribute></xsl:if>
      <summary>
        <xsl:call-template name="badge"><xsl:with-param name="status" select="@STATUS"/></xsl:call-template>
        <xsl:text> </xsl:text>
        <span class="subject"><xsl:value-of select="@NAME"/></span>
        <xsl:if test="string(@TYPE)">
          <xsl:text> </xsl:text>
          <span class="type"><xsl:value-of select="@TYPE"/></span>
        </xsl:if>
        <xsl:text> </xsl:text>
        <span class="counts">
          <xsl:call-template name="counts-text">
            <xsl:with-param name="passed" select="@NB_VALID"/>
            <xsl:with-param name="failed" select="@NB_INVALID"/>
            <xsl:with-param name="total" select="@NB_TEST"/>
          </xsl:call-template>
        </span>
      </summary>
      <xsl:call-template name="notes"/>
      <xsl:if test="TEST">
        <ul class="tests">
          <xsl:for-each select="TEST">
            <xsl:apply-templates select=".">
              <xsl:with-param name="anchor" select="concat($anchor, '-t', position())"/>
            </xsl:apply-templates>
          </xsl:for-each>
        </ul>
      </xsl:if>
      <xsl:call-template name="coverage-tables"/>
    </details>
  </xsl:template>

  <xsl:template match="TEST">
    <xsl:param name="anchor"/>
    <li id="{$anchor}">
      <xsl:if test="@STATUS != 'OK'"><xsl:attribute name="class">ko</xsl:attribute></xsl:if>
      <xsl:call-template name="badge"><xsl:with-param name="status" select="@STATUS"/></xsl:call-template>
      <xsl:value-of select="concat(' ', @NAME)"/>
      <xsl:call-template name="notes"/>
      <xsl:if test="ELEMENT">
        <ul class="elements">
          <xsl:for-each select="ELEMENT">
            <li>
              <xsl:call-template name="badge"><xsl:with-param name="status" select="@STATUS"/></xsl:call-template>
              <xsl:text> </xsl:text>
              <xsl:value-of select="@NAME"/>
              <xsl:call-template name="notes"/>
            </li>
          </xsl:for-each>
        </ul>
      </xsl:if>
      <xsl:call-template name="coverage-tables"/>
    </li>
  </xsl:template>

  <!-- Comments and requirements of the context node. A TEST may hold one
       REQUIREMENTS block of its own and one per element: one list. -->
  <xsl:template name="notes">
    <xsl:for-each select="COMMENT">
      <p class="c"><xsl:value-of select="."/></p>
    </xsl:for-each>
    <xsl:if test="REQUIREMENTS/REQUIREMENT">
      <p class="reqs">
        <xsl:for-each select="REQUIREMENTS/REQUIREMENT">
          <xsl:if test="position() &gt; 1">, </xsl:if>
          <a>
            <xsl:if test="@STATUS != 'OK'"><xsl:attribute name="class">ko</xsl:attribute></xsl:if>
            <xsl:attribute name="href">
              <xsl:text>#</xsl:text>
              <xsl:call-template name="requirement-id"/>
            </xsl:attribute>
            <xsl:value-of select="@NAME"/>
          </a>
          <xsl:for-each select="ATTRIBUTE">
            <xsl:text> </xsl:text>
            <span class="attr"><xsl:value-of select="concat(@NAME, '=', @VALUE)"/></span>
          </xsl:for-each>
        </xsl:for-each>
      </p>
    </xsl:if>
  </xsl:template>

  <!-- ===== Requirements: those with a failed holder first ===== -->

  <xsl:template name="requirement-index">
    <section id="requirements">
      <h2><xsl:call-template name="label"><xsl:with-param name="key" select="'requirements'"/></xsl:call-template></h2>
      <xsl:choose>
        <xsl:when test="$distinct-requirements">
          <div class="scroll">
            <table class="grid reqindex">
              <thead>
                <tr>
                  <th><xsl:call-template name="label"><xsl:with-param name="key" select="'requirement'"/></xsl:call-template></th>
                  <th><xsl:call-template name="label"><xsl:with-param name="key" select="'status'"/></xsl:call-template></th>
                  <th><xsl:call-template name="label"><xsl:with-param name="key" select="'covered-by'"/></xsl:call-template></th>
                </tr>
              </thead>
              <tbody>
                <xsl:for-each select="$failing-requirements">
                  <xsl:sort select="@NAME"/>
                  <xsl:call-template name="requirement-row"><xsl:with-param name="status" select="'KO'"/></xsl:call-template>
                </xsl:for-each>
                <xsl:for-each select="$distinct-requirements[not(key('requirement-by-name', @NAME)[@STATUS != 'OK'])]">
                  <xsl:sort select="@NAME"/>
                  <xsl:call-template name="requirement-row"><xsl:with-param name="status" select="'OK'"/></xsl:call-template>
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

  <xsl:template name="requirement-row">
    <xsl:param name="status"/>
    <tr>
      <xsl:attribute name="id"><xsl:call-template name="requirement-id"/></xsl:attribute>
      <th><xsl:value-of select="@NAME"/></th>
      <td><xsl:call-template name="badge"><xsl:with-param name="status" select="$status"/></xsl:call-template></td>
      <td>
        <xsl:for-each select="key('requirement-by-name', @NAME)">
          <xsl:variable name="holder" select="../.."/>
          <a>
            <xsl:if test="@STATUS != 'OK'"><xsl:attribute name="class">ko</xsl:attribute></xsl:if>
            <xsl:attribute name="href">
              <xsl:text>#</xsl:text>
              <xsl:call-template name="anchor"><xsl:with-param name="holder" select="$holder"/></xsl:call-template>
            </xsl:attribute>
            <xsl:call-template name="holder-path"><xsl:with-param name="holder" select="$holder"/></xsl:call-template>
          </a>
          <xsl:text> </xsl:text>
        </xsl:for-each>
      </td>
    </tr>
  </xsl:template>

  <!-- ===== Coverage: per module, then per listing ===== -->

  <xsl:template name="coverage-tables">
    <xsl:for-each select="COVERAGE_RESULT">
      <xsl:variable name="covered" select="sum(COVERAGE_DETAILS/@COVERED_BRANCH)"/>
      <xsl:variable name="total" select="sum(COVERAGE_DETAILS/@BRANCH_NUMBER)"/>
      <details class="cov">
        <summary>
          <xsl:call-template name="label"><xsl:with-param name="key" select="'coverage'"/></xsl:call-template>
          <xsl:value-of select="concat(' ', @MODULE, ': ', $covered, '/', $total)"/>
          <xsl:if test="$total &gt; 0">
            <xsl:value-of select="concat(' (', format-number($covered * 100 div $total, '0.#'), '%)')"/>
          </xsl:if>
        </summary>
        <table class="grid branches">
          <xsl:for-each select="COVERAGE_DETAILS">
            <tr>
              <xsl:if test="number(@COVERED_BRANCH) &lt; number(@BRANCH_NUMBER)">
                <xsl:attribute name="class">ko</xsl:attribute>
              </xsl:if>
              <td><xsl:value-of select="@CODE"/></td>
              <td><xsl:value-of select="concat(@COVERED_BRANCH, '/', @BRANCH_NUMBER)"/></td>
            </tr>
          </xsl:for-each>
        </table>
      </details>
    </xsl:for-each>
  </xsl:template>

  <xsl:template name="coverage-overview">
    <xsl:variable name="listings" select="//COVERAGE_RESULT"/>
    <section id="coverage">
      <h2><xsl:call-template name="label"><xsl:with-param name="key" select="'coverage'"/></xsl:call-template></h2>
      <xsl:choose>
        <xsl:when test="$listings">
          <h3><xsl:call-template name="label"><xsl:with-param name="key" select="'per-module'"/></xsl:call-template></h3>
          <div class="scroll">
            <table class="grid modules">
              <thead>
                <tr>
                  <th><xsl:call-template name="label"><xsl:with-param name="key" select="'module'"/></xsl:call-template></th>
                  <th class="num"><xsl:call-template name="label"><xsl:with-param name="key" select="'listings'"/></xsl:call-template></th>
                  <th class="num"><xsl:call-template name="label"><xsl:with-param name="key" select="'covered'"/></xsl:call-template></th>
                  <th><xsl:call-template name="label"><xsl:with-param name="key" select="'coverage'"/></xsl:call-template></th>
                </tr>
              </thead>
              <tbody>
                <xsl:for-each select="$listings[generate-id() = generate-id(key('coverage-by-module', @MODULE)[1])]">
                  <xsl:sort select="@MODULE"/>
                  <xsl:variable name="same" select="key('coverage-by-module', @MODULE)"/>
                  <xsl:variable name="covered" select="sum($same/COVERAGE_DETAILS/@COVERED_BRANCH)"/>
                  <xsl:variable name="total" select="sum($same/COVERAGE_DETAILS/@BRANCH_NUMBER)"/>
                  <tr>
                    <th><code><xsl:value-of select="@MODULE"/></code></th>
                    <td class="num"><xsl:value-of select="count($same)"/></td>
                    <td class="num"><xsl:value-of select="concat($covered, '/', $total)"/></td>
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
          </div>
          <h3><xsl:call-template name="label"><xsl:with-param name="key" select="'per-listing'"/></xsl:call-template></h3>
          <div class="scroll">
            <table class="grid listings">
              <thead>
                <tr>
                  <th><xsl:call-template name="label"><xsl:with-param name="key" select="'measured-in'"/></xsl:call-template></th>
                  <th><xsl:call-template name="label"><xsl:with-param name="key" select="'module'"/></xsl:call-template></th>
                  <th class="num"><xsl:call-template name="label"><xsl:with-param name="key" select="'covered'"/></xsl:call-template></th>
                  <th><xsl:call-template name="label"><xsl:with-param name="key" select="'coverage'"/></xsl:call-template></th>
                </tr>
              </thead>
              <tbody>
                <xsl:for-each select="$listings">
                  <xsl:variable name="covered" select="sum(COVERAGE_DETAILS/@COVERED_BRANCH)"/>
                  <xsl:variable name="total" select="sum(COVERAGE_DETAILS/@BRANCH_NUMBER)"/>
                  <tr>
                    <td>
                      <a>
                        <xsl:attribute name="href">
                          <xsl:text>#</xsl:text>
                          <xsl:call-template name="anchor"><xsl:with-param name="holder" select=".."/></xsl:call-template>
                        </xsl:attribute>
                        <xsl:call-template name="holder-path"><xsl:with-param name="holder" select=".."/></xsl:call-template>
                      </a>
                    </td>
                    <td><code><xsl:value-of select="@MODULE"/></code></td>
                    <td class="num"><xsl:value-of select="concat($covered, '/', $total)"/></td>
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
          </div>
        </xsl:when>
        <xsl:otherwise>
          <p class="none"><xsl:call-template name="label"><xsl:with-param name="key" select="'no-coverage'"/></xsl:call-template></p>
        </xsl:otherwise>
      </xsl:choose>
    </section>
  </xsl:template>

  <!-- ===== Run information ===== -->

  <xsl:template name="information">
    <section id="run">
      <h2><xsl:call-template name="label"><xsl:with-param name="key" select="'information'"/></xsl:call-template></h2>
      <div class="columns">
        <div>
          <table class="grid kv">
            <xsl:for-each select="REPORT_INFO/@*">
              <tr>
                <th><xsl:call-template name="label"><xsl:with-param name="key" select="name()"/></xsl:call-template></th>
                <td><xsl:value-of select="."/></td>
              </tr>
            </xsl:for-each>
          </table>
          <xsl:if test="not(REPORT_INFO/@*)">
            <p class="none"><xsl:call-template name="label"><xsl:with-param name="key" select="'no-identification'"/></xsl:call-template></p>
          </xsl:if>
        </div>
        <div>
          <h3><xsl:call-template name="label"><xsl:with-param name="key" select="'environment'"/></xsl:call-template></h3>
          <xsl:if test="ENV_INFO/@*">
            <table class="grid kv">
              <xsl:for-each select="ENV_INFO/@*">
                <tr><th><xsl:value-of select="name()"/></th><td class="pre"><xsl:value-of select="."/></td></tr>
              </xsl:for-each>
            </table>
          </xsl:if>
          <xsl:if test="$typed-entries">
            <table class="grid">
              <thead>
                <tr>
                  <th><xsl:call-template name="label"><xsl:with-param name="key" select="'entry'"/></xsl:call-template></th>
                  <th><xsl:call-template name="label"><xsl:with-param name="key" select="'name'"/></xsl:call-template></th>
                  <th><xsl:call-template name="label"><xsl:with-param name="key" select="'attribute'"/></xsl:call-template></th>
                  <th><xsl:call-template name="label"><xsl:with-param name="key" select="'value'"/></xsl:call-template></th>
                </tr>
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
                    <tr><td><xsl:value-of select="name()"/></td><td><xsl:value-of select="@NAME"/></td><td></td><td></td></tr>
                  </xsl:if>
                </xsl:for-each>
              </tbody>
            </table>
          </xsl:if>
          <xsl:if test="not(ENV_INFO/@* or $typed-entries)">
            <p class="none"><xsl:call-template name="label"><xsl:with-param name="key" select="'no-environment'"/></xsl:call-template></p>
          </xsl:if>
        </div>
      </div>
      <xsl:if test="COMMENT or REQUIREMENTS or COVERAGE_RESULT">
        <div class="holder">
          <h3><xsl:call-template name="label"><xsl:with-param name="key" select="'run-notes'"/></xsl:call-template></h3>
          <xsl:call-template name="notes"/>
          <xsl:call-template name="coverage-tables"/>
        </div>
      </xsl:if>
    </section>
  </xsl:template>

</xsl:stylesheet>
