<?xml version="1.0" encoding="UTF-8"?>
<!--
  testreq_common.xsl: pieces shared by the report page (testreq_report.xsl)
  and the index page (testreq_index.xsl): the labels in English and French,
  status badges, pass-rate bars and the anchors that link into a page.

  Bars are drawn with a class per 5 % step (testreq_report.css), never with
  a style attribute, so that a content policy forbidding inline style keeps
  the pages whole.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:exsl="http://exslt.org/common" exclude-result-prefixes="exsl">

  <!-- Label language: "fr" for French, anything else for English. -->
  <xsl:param name="lang" select="'en'"/>
  <!-- The shared style sheet, relative to the page. -->
  <xsl:param name="css" select="'testreq_report.css'"/>

  <xsl:variable name="language">
    <xsl:choose>
      <xsl:when test="$lang = 'fr'">fr</xsl:when>
      <xsl:otherwise>en</xsl:otherwise>
    </xsl:choose>
  </xsl:variable>

  <xsl:variable name="label-table">
    <l k="report" en="Requirement report" fr="Rapport d’exigences"/>
    <l k="index" en="Test campaign" fr="Campagne de tests"/>
    <l k="suite" en="Test suite" fr="Suite de tests"/>
    <l k="author" en="author" fr="auteur"/>
    <l k="Author" en="Author" fr="Auteur"/>
    <l k="run" en="run" fr="exécution"/>
    <l k="status" en="Status" fr="Statut"/>
    <l k="services" en="Services" fr="Services"/>
    <l k="service" en="Service" fr="Service"/>
    <l k="tests" en="Tests" fr="Tests"/>
    <l k="test" en="Test" fr="Test"/>
    <l k="passed" en="Passed" fr="Réussis"/>
    <l k="failed" en="Failed" fr="En échec"/>
    <l k="pass-rate" en="Pass rate" fr="Taux de réussite"/>
    <l k="requirements" en="Requirements" fr="Exigences"/>
    <l k="requirement" en="Requirement" fr="Exigence"/>
    <l k="failed-tests" en="Failed tests" fr="Tests en échec"/>
    <l k="no-failed-test" en="No failed test." fr="Aucun test en échec."/>
    <l k="failed-elements" en="Failed elements" fr="Éléments en échec"/>
    <l k="elements" en="Elements" fr="Éléments"/>
    <l k="comments" en="Comments" fr="Commentaires"/>
    <l k="covered-by" en="Covered by" fr="Couverte par"/>
    <l k="coverage" en="Coverage" fr="Couverture"/>
    <l k="per-module" en="Total per module" fr="Total par module"/>
    <l k="per-listing" en="Per listing" fr="Par relevé"/>
    <l k="module" en="Module" fr="Module"/>
    <l k="listings" en="Listings" fr="Relevés"/>
    <l k="branches" en="Branches" fr="Branches"/>
    <l k="covered" en="Covered" fr="Couvertes"/>
    <l k="branch" en="Branch" fr="Branche"/>
    <l k="measured-in" en="Measured in" fr="Mesurée dans"/>
    <l k="information" en="Run information" fr="Informations d’exécution"/>
    <l k="environment" en="Environment" fr="Environnement"/>
    <l k="entry" en="Entry" fr="Entrée"/>
    <l k="name" en="Name" fr="Nom"/>
    <l k="attribute" en="Attribute" fr="Attribut"/>
    <l k="attributes" en="Attributes" fr="Attributs"/>
    <l k="value" en="Value" fr="Valeur"/>
    <l k="run-notes" en="Comments, requirements and coverage of the run"
       fr="Commentaires, exigences et couverture de l’exécution"/>
    <l k="no-service" en="No service in this report." fr="Aucun service dans ce rapport."/>
    <l k="no-test" en="No test in this report." fr="Aucun test dans ce rapport."/>
    <l k="no-requirement" en="No requirement." fr="Aucune exigence."/>
    <l k="no-coverage" en="No coverage result." fr="Aucun résultat de couverture."/>
    <l k="no-environment" en="No environment information (no header file was given)."
       fr="Aucune information d’environnement (pas de fichier d’en-tête)."/>
    <l k="no-identification" en="No identification data in the test run."
       fr="Aucune donnée d’identification dans l’exécution."/>
    <l k="of-run" en="run" fr="exécution"/>
    <l k="reports" en="Reports" fr="Rapports"/>
    <l k="report-column" en="Report" fr="Rapport"/>
    <l k="total" en="Total" fr="Total"/>
    <l k="traceability" en="Requirement traceability" fr="Traçabilité des exigences"/>
    <l k="unreadable" en="not readable" fr="illisible"/>
    <l k="no-report" en="No report." fr="Aucun rapport."/>
    <l k="rendered" en="Rendered by testreq_report.xsl from the report of" fr="Rendu par testreq_report.xsl à partir du rapport de"/>
    <l k="rendered-unnamed" en="Rendered by testreq_report.xsl from a report without a name." fr="Rendu par testreq_report.xsl à partir d’un rapport sans nom."/>
    <l k="REPORT_NAME" en="Report name" fr="Nom du rapport"/>
    <l k="VERSION" en="Version" fr="Version"/>
    <l k="TOOL_VERSION" en="Tool version" fr="Version de l’outil"/>
    <l k="TARGET" en="Target" fr="Cible"/>
    <l k="PTU_FILE_NAME" en="Test script" fr="Script de test"/>
    <l k="PTU_VERSION" en="Test script version" fr="Version du script de test"/>
    <l k="SRC_FILE_NAME" en="Source file" fr="Fichier source"/>
    <l k="SRC_VERSION" en="Source version" fr="Version du source"/>
    <l k="PREPRO_DATE" en="Preprocessing date" fr="Date de prétraitement"/>
    <l k="RUN_DATE" en="Run date" fr="Date d’exécution"/>
    <l k="POSTPRO_DATE" en="Postprocessing date" fr="Date de post-traitement"/>
  </xsl:variable>
  <xsl:variable name="labels" select="exsl:node-set($label-table)/l"/>

  <xsl:template name="label">
    <xsl:param name="key"/>
    <xsl:variable name="entry" select="$labels[@k = $key]"/>
    <xsl:choose>
      <xsl:when test="not($entry)"><xsl:value-of select="$key"/></xsl:when>
      <xsl:when test="$language = 'fr'"><xsl:value-of select="$entry/@fr"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="$entry/@en"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- "2 passed, 1 failed, 3 tests" in the page's language. -->
  <xsl:template name="counts-text">
    <xsl:param name="passed"/>
    <xsl:param name="failed"/>
    <xsl:param name="total"/>
    <xsl:choose>
      <xsl:when test="$language = 'fr'">
        <xsl:value-of select="concat($passed, ' réussis, ', $failed, ' en échec, ', $total, ' tests')"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="concat($passed, ' passed, ', $failed, ' failed, ', $total, ' tests')"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="badge">
    <xsl:param name="status"/>
    <b>
      <xsl:attribute name="class">
        <xsl:choose>
          <xsl:when test="$status = 'OK'">ok</xsl:when>
          <xsl:when test="$status = 'KO'">ko</xsl:when>
          <xsl:otherwise>other</xsl:otherwise>
        </xsl:choose>
      </xsl:attribute>
      <xsl:value-of select="$status"/>
    </b>
  </xsl:template>

  <!-- A bar filled to part/whole in 5 % steps (rounded down, so that a
       single failure never shows a full bar), and the percentage. -->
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
        <span class="bar"><i class="{$level} w{floor($pct div 5) * 5}"></i></span>
        <xsl:text> </xsl:text>
        <span class="pct"><xsl:value-of select="format-number($pct, '0.#')"/>%</span>
      </xsl:when>
      <xsl:otherwise>
        <span class="pct none">n/a</span>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Anchors inside a report page, the same from the page and the index:
       "run" for the run itself, "sN" for the Nth service, "sN-tM" for the
       Mth test of that service (an element points at its test). -->
  <xsl:template name="anchor">
    <xsl:param name="holder" select="."/>
    <xsl:variable name="service" select="$holder/ancestor-or-self::SERVICE[1]"/>
    <xsl:variable name="test" select="$holder/ancestor-or-self::TEST[1]"/>
    <xsl:choose>
      <xsl:when test="$test">
        <xsl:value-of select="concat('s', count($service/preceding-sibling::SERVICE) + 1,
                                     '-t', count($test/preceding-sibling::TEST) + 1)"/>
      </xsl:when>
      <xsl:when test="$service">
        <xsl:value-of select="concat('s', count($service/preceding-sibling::SERVICE) + 1)"/>
      </xsl:when>
      <xsl:otherwise>run</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Where a holder stands: "service / test / element", or the word for
       the run itself. -->
  <xsl:template name="holder-path">
    <xsl:param name="holder" select="."/>
    <xsl:variable name="path"
        select="$holder/ancestor-or-self::*[self::SERVICE or self::TEST or self::ELEMENT]"/>
    <xsl:choose>
      <xsl:when test="$path">
        <xsl:for-each select="$path">
          <xsl:if test="position() &gt; 1"> / </xsl:if>
          <xsl:value-of select="@NAME"/>
        </xsl:for-each>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="label"><xsl:with-param name="key" select="'of-run'"/></xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- An id for a requirement name: HTML ids hold no white space. -->
  <xsl:template name="requirement-id">
    <xsl:param name="name" select="@NAME"/>
    <xsl:value-of select="concat('r-', translate($name, ' &#9;&#10;&#13;', '____'))"/>
  </xsl:template>

</xsl:stylesheet>
