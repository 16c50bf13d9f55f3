<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>help</name>
    <message>
        <source>Usage: %1 -o DIR [--junit FILE] REPORT.req.xml ... | -o DIR --merge PAGE_DIR ...</source>
        <extracomment>%1 is the program&apos;s name.</extracomment>
        <translation>Utilisation: %1 -o DIR [--junit FILE] REPORT.req.xml ... | -o DIR --merge PAGE_DIR ...</translation>
    </message>
    <message>
        <source>  -o DIR        write each report&apos;s pages and summary, index.html and testreq_report.css into DIR</source>
        <translation>  -o DIR        écrit les pages et le résumé de chaque rapport, index.html et testreq_report.css dans DIR</translation>
    </message>
    <message>
        <source>  --junit FILE  write one JUnit XML file for all the reports given</source>
        <translation>  --junit FICHIER  écrit un fichier JUnit XML pour tous les rapports donnés</translation>
    </message>
    <message>
        <source>  --merge       read no report: build DIR/index.html from the summaries in the PAGE_DIRs</source>
        <translation>  --merge       ne lit aucun rapport : fait DIR/index.html des résumés des RÉP_PAGES</translation>
    </message>
    <message>
        <source>  --requirements FILE  set the campaign against the requirement list FILE (CSV, .reqif, .reqifz)</source>
        <translation>  --requirements FICHIER  confronte la campagne à la liste d&apos;exigences FICHIER (CSV, .reqif, .reqifz)</translation>
    </message>
    <message>
        <source>  --requirement-column NAME  the list&apos;s column (CSV) or attribute (ReqIF) of identifiers</source>
        <translation>  --requirement-column NOM  la colonne (CSV) ou l&apos;attribut (ReqIF) des identifiants</translation>
    </message>
    <message>
        <source>  --fail-on LISTS  status 3 when one of these lists is not empty: missing,failing,unknown</source>
        <translation>  --fail-on LISTES  statut 3 si l&apos;une de ces listes n&apos;est pas vide : missing,failing,unknown</translation>
    </message>
    <message>
        <source>  --baseline DIR  show what changed since the campaign whose pages are in DIR</source>
        <translation>  --baseline RÉP  montre ce qui a changé depuis la campagne dont les pages sont dans RÉP</translation>
    </message>
    <message>
        <source>  --            the arguments that follow are reports, even when they begin with &apos;-&apos;</source>
        <translation>  --            les arguments qui suivent sont des rapports, même s&apos;ils commencent par &apos;-&apos;</translation>
    </message>
    <message>
        <source>  --help        print this help and exit</source>
        <translation>  --help        affiche cette aide et termine</translation>
    </message>
    <message>
        <source>  --version     print the name and version and exit</source>
        <translation>  --version     affiche le nom et la version et termine</translation>
    </message>
    <message>
        <source>  --all-requirement-changes  with a list, show the changes of requirements it does not hold too</source>
        <translation>  --all-requirement-changes  avec une liste, montre aussi les changements des exigences qu&apos;elle ne contient pas</translation>
    </message>
    <message>
        <source>  --history FILE  append this campaign to the history FILE (SQLite, created when absent); trends, failing since, flaky tests</source>
        <translation>  --history FICHIER  ajoute cette campagne à l&apos;historique FICHIER (SQLite, créé s&apos;il manque) ; tendances, en échec depuis, tests instables</translation>
    </message>
    <message>
        <source>  --campaign NAME  the campaign&apos;s name in the history (default: its UTC time)</source>
        <translation>  --campaign NOM  le nom de la campagne dans l&apos;historique (par défaut : son heure UTC)</translation>
    </message>
    <message>
        <source>  --trend-campaigns N  how many campaigns the trends draw (default 30)</source>
        <translation>  --trend-campaigns N  combien de campagnes les tendances montrent (30 par défaut)</translation>
    </message>
</context>
<context>
    <name>junit</name>
    <message>
        <source>run</source>
        <extracomment>A requirement&apos;s holder when the run itself names it.</extracomment>
        <translation>exécution</translation>
    </message>
    <message>
        <source>test failed</source>
        <translation>test en échec</translation>
    </message>
    <message>
        <source>failed elements: %1</source>
        <extracomment>%1 is the list of the test&apos;s failed elements.</extracomment>
        <translation>éléments en échec : %1</translation>
    </message>
</context>
<context>
    <name>labels</name>
    <message>
        <source>Requirement report</source>
        <translation>Rapport d’exigences</translation>
    </message>
    <message>
        <source>Test campaign</source>
        <translation>Campagne de tests</translation>
    </message>
    <message>
        <source>Test suite</source>
        <translation>Suite de tests</translation>
    </message>
    <message>
        <source>author</source>
        <translation>auteur</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Auteur</translation>
    </message>
    <message>
        <source>run</source>
        <translation>exécution</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Statut</translation>
    </message>
    <message>
        <source>Services</source>
        <translation>Services</translation>
    </message>
    <message>
        <source>Service</source>
        <translation>Service</translation>
    </message>
    <message>
        <source>Tests</source>
        <translation>Tests</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>Réussis</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>En échec</translation>
    </message>
    <message>
        <source>Pass rate</source>
        <translation>Taux de réussite</translation>
    </message>
    <message>
        <source>Requirements</source>
        <translation>Exigences</translation>
    </message>
    <message>
        <source>Requirement</source>
        <translation>Exigence</translation>
    </message>
    <message>
        <source>Failed tests</source>
        <translation>Tests en échec</translation>
    </message>
    <message>
        <source>No failed test.</source>
        <translation>Aucun test en échec.</translation>
    </message>
    <message>
        <source>Failed elements</source>
        <translation>Éléments en échec</translation>
    </message>
    <message>
        <source>Covered by</source>
        <translation>Couverte par</translation>
    </message>
    <message>
        <source>Coverage</source>
        <translation>Couverture</translation>
    </message>
    <message>
        <source>Total per module</source>
        <translation>Total par module</translation>
    </message>
    <message>
        <source>Per listing</source>
        <translation>Par relevé</translation>
    </message>
    <message>
        <source>Module</source>
        <translation>Module</translation>
    </message>
    <message>
        <source>Listings</source>
        <translation>Relevés</translation>
    </message>
    <message>
        <source>Covered</source>
        <translation>Couvertes</translation>
    </message>
    <message>
        <source>Measured in</source>
        <translation>Mesurée dans</translation>
    </message>
    <message>
        <source>Run information</source>
        <translation>Informations d’exécution</translation>
    </message>
    <message>
        <source>Environment</source>
        <translation>Environnement</translation>
    </message>
    <message>
        <source>Entry</source>
        <translation>Entrée</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Attribute</source>
        <translation>Attribut</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valeur</translation>
    </message>
    <message>
        <source>Comments, requirements and coverage of the run</source>
        <translation>Commentaires, exigences et couverture de l’exécution</translation>
    </message>
    <message>
        <source>No service in this report.</source>
        <translation>Aucun service dans ce rapport.</translation>
    </message>
    <message>
        <source>No requirement.</source>
        <translation>Aucune exigence.</translation>
    </message>
    <message>
        <source>No coverage result.</source>
        <translation>Aucun résultat de couverture.</translation>
    </message>
    <message>
        <source>No environment information (no header file was given).</source>
        <translation>Aucune information d’environnement (pas de fichier d’en-tête).</translation>
    </message>
    <message>
        <source>No identification data in the test run.</source>
        <translation>Aucune donnée d’identification dans l’exécution.</translation>
    </message>
    <message>
        <source>Reports</source>
        <translation>Rapports</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Rapport</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Requirement traceability</source>
        <translation>Traçabilité des exigences</translation>
    </message>
    <message>
        <source>not readable</source>
        <translation>illisible</translation>
    </message>
    <message>
        <source>No report.</source>
        <translation>Aucun rapport.</translation>
    </message>
    <message>
        <source>Rendered by trepgen-html from the report of</source>
        <translation>Rendu par trepgen-html à partir du rapport de</translation>
    </message>
    <message>
        <source>Rendered by trepgen-html from a report without a name.</source>
        <translation>Rendu par trepgen-html à partir d’un rapport sans nom.</translation>
    </message>
    <message>
        <source>Overview</source>
        <translation>Vue d’ensemble</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation>Page précédente</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>Page suivante</translation>
    </message>
    <message>
        <source>All failed tests</source>
        <translation>Tous les tests en échec</translation>
    </message>
    <message>
        <source>The first failed tests; all of them:</source>
        <translation>Les premiers tests en échec ; tous :</translation>
    </message>
    <message>
        <source>(continued)</source>
        <translation>(suite)</translation>
    </message>
    <message>
        <source>Services by page</source>
        <translation>Services par page</translation>
    </message>
    <message>
        <source>Covering tests</source>
        <translation>Tests couvrants</translation>
    </message>
    <message>
        <source>Failing tests</source>
        <translation>Tests en échec</translation>
    </message>
    <message>
        <source>This report could not be read</source>
        <translation>Ce rapport n’a pas pu être lu</translation>
    </message>
    <message>
        <source>What changed</source>
        <translation>Changements</translation>
    </message>
    <message>
        <source>Compared with the campaign in</source>
        <translation>Comparé à la campagne de</translation>
    </message>
    <message>
        <source>Newly failing</source>
        <translation>Nouveaux échecs</translation>
    </message>
    <message>
        <source>Fixed</source>
        <translation>Corrigés</translation>
    </message>
    <message>
        <source>Added</source>
        <translation>Ajoutés</translation>
    </message>
    <message>
        <source>Removed</source>
        <translation>Retirés</translation>
    </message>
    <message>
        <source>Requirements changed</source>
        <translation>Exigences changées</translation>
    </message>
    <message>
        <source>None.</source>
        <translation>Aucun.</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Avant</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>Maintenant</translation>
    </message>
    <message>
        <source>(a report new in this campaign)</source>
        <translation>(un rapport nouveau dans cette campagne)</translation>
    </message>
    <message>
        <source>(a report no longer in this campaign)</source>
        <translation>(un rapport absent de cette campagne)</translation>
    </message>
    <message>
        <source>The first ones only; all of them in</source>
        <translation>Les premiers seulement ; tous dans</translation>
    </message>
    <message>
        <source>Requirement coverage</source>
        <translation>Couverture des exigences</translation>
    </message>
    <message>
        <source>Listed</source>
        <translation>Listées</translation>
    </message>
    <message>
        <source>Verified</source>
        <translation>Vérifiées</translation>
    </message>
    <message>
        <source>Missing</source>
        <translation>Manquantes</translation>
    </message>
    <message>
        <source>Failing</source>
        <translation>En échec</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Inconnues</translation>
    </message>
    <message>
        <source>Passed</source>
        <comment>requirements</comment>
        <translation>Validées</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titre</translation>
    </message>
    <message>
        <source>Report name</source>
        <translation>Nom du rapport</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Tool version</source>
        <translation>Version de l’outil</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>Cible</translation>
    </message>
    <message>
        <source>Test script</source>
        <translation>Script de test</translation>
    </message>
    <message>
        <source>Test script version</source>
        <translation>Version du script de test</translation>
    </message>
    <message>
        <source>Source file</source>
        <translation>Fichier source</translation>
    </message>
    <message>
        <source>Source version</source>
        <translation>Version du source</translation>
    </message>
    <message>
        <source>Preprocessing date</source>
        <translation>Date de prétraitement</translation>
    </message>
    <message>
        <source>Run date</source>
        <translation>Date d’exécution</translation>
    </message>
    <message>
        <source>Postprocessing date</source>
        <translation>Date de post-traitement</translation>
    </message>
    <message>
        <source>%1 passed, %2 failed, %3 tests</source>
        <translation>%1 réussis, %2 en échec, %3 tests</translation>
    </message>
    <message>
        <source>n/a</source>
        <extracomment>A percentage of nothing: not applicable.</extracomment>
        <translation>n.d.</translation>
    </message>
    <message>
        <source>: %1 covering, %2 failing</source>
        <extracomment>After a report&apos;s name: its tests that cover a requirement, and of them the failed ones.</extracomment>
        <translation> : %1 couvrants, %2 en échec</translation>
    </message>
    <message>
        <source>Flaky tests</source>
        <translation>Tests instables</translation>
    </message>
    <message>
        <source>Failing since</source>
        <translation>En échec depuis</translation>
    </message>
    <message>
        <source>Changes</source>
        <translation>Changements</translation>
    </message>
    <message>
        <source>Last campaigns</source>
        <translation>Dernières campagnes</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Historique</translation>
    </message>
</context>
<context>
    <name>language</name>
    <message>
        <source>en</source>
        <extracomment>The language of the pages as HTML&apos;s lang attribute names it (en, fr, de...).</extracomment>
        <translation>fr</translation>
    </message>
</context>
<context>
    <name>messages</name>
    <message>
        <source>cannot be read: %1</source>
        <extracomment>%1 says why (a system error, or &quot;not a regular file&quot;).</extracomment>
        <translation>illisible : %1</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <extracomment>%1 is the file, %2 why.</extracomment>
        <translation>impossible d&apos;écrire %1: %2</translation>
    </message>
    <message>
        <source>%1: is one of the input reports, not written</source>
        <extracomment>%1 is the file.</extracomment>
        <translation>%1: est l&apos;un des rapports donnés, non écrit</translation>
    </message>
    <message>
        <source>rendering</source>
        <translation>rendu</translation>
    </message>
    <message>
        <source>not a requirement report (its root element is not RUN)</source>
        <translation>pas un rapport d&apos;exigences (son élément racine n&apos;est pas RUN)</translation>
    </message>
    <message>
        <source>DTD and entity declarations are not accepted</source>
        <translation>les déclarations de DTD et d&apos;entités ne sont pas acceptées</translation>
    </message>
    <message>
        <source>not well-formed: %1</source>
        <extracomment>%1 is the XML parser&apos;s own message.</extracomment>
        <translation>XML mal formé : %1</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>cannot be read</source>
        <translation>illisible</translation>
    </message>
    <message>
        <source>no summary (*.summary.json) in this directory</source>
        <translation>aucun résumé (*.summary.json) dans ce répertoire</translation>
    </message>
    <message>
        <source>%1 requirement failing: %2</source>
        <translation>%1 exigence en échec : %2</translation>
    </message>
    <message>
        <source>%1 requirements failing: %2</source>
        <translation>%1 exigences en échec : %2</translation>
    </message>
    <message>
        <source>%1 requirement missing: %2</source>
        <translation>%1 exigence manquante : %2</translation>
    </message>
    <message>
        <source>%1 requirements missing: %2</source>
        <translation>%1 exigences manquantes : %2</translation>
    </message>
    <message>
        <source>%1 requirement unknown: %2</source>
        <translation>%1 exigence inconnue : %2</translation>
    </message>
    <message>
        <source>%1 requirements unknown: %2</source>
        <translation>%1 exigences inconnues : %2</translation>
    </message>
    <message>
        <source>%1 requirement passed: %2</source>
        <translation>%1 exigence validée : %2</translation>
    </message>
    <message>
        <source>%1 requirements passed: %2</source>
        <translation>%1 exigences validées : %2</translation>
    </message>
    <message>
        <source>not a summary of trepgen-html</source>
        <translation>pas un résumé de trepgen-html</translation>
    </message>
    <message>
        <source>not valid UTF-8</source>
        <translation>pas de l&apos;UTF-8 valide</translation>
    </message>
    <message>
        <source>unterminated quoted field</source>
        <translation>champ entre guillemets non terminé</translation>
    </message>
    <message>
        <source>not well-formed</source>
        <translation>mal formé</translation>
    </message>
    <message>
        <source>empty file</source>
        <translation>fichier vide</translation>
    </message>
    <message>
        <source>too large to be read</source>
        <translation>trop grand pour être lu</translation>
    </message>
    <message>
        <source>cannot be parsed (out of memory)</source>
        <translation>ne peut être analysé (mémoire épuisée)</translation>
    </message>
    <message>
        <source>not a ReqIF document (its root element is %1, not REQ-IF)</source>
        <extracomment>%1 is the element the document starts with.</extracomment>
        <translation>pas un document ReqIF (son élément racine est %1, pas REQ-IF)</translation>
    </message>
    <message>
        <source>no root element</source>
        <translation>aucun élément racine</translation>
    </message>
    <message>
        <source>line %1</source>
        <extracomment>Where a report stopped being readable: %1 is the line and what was wrong there.
----------
Where a requirement is in a CSV list.</extracomment>
        <translation>ligne %1</translation>
    </message>
    <message>
        <source>duplicate requirement %1 (first at %2), kept once</source>
        <extracomment>%1 is the requirement, %2 where the first of its name is (a line, or a ReqIF identifier).</extracomment>
        <translation>exigence %1 en double (la première en %2), gardée une fois</translation>
    </message>
    <message>
        <source>no column named %1 (the columns are: %2)</source>
        <extracomment>%1 is the column asked for, %2 the columns the list has.</extracomment>
        <translation>aucune colonne nommée %1 (les colonnes sont : %2)</translation>
    </message>
    <message>
        <source>SPEC-OBJECT without IDENTIFIER, skipped</source>
        <translation>SPEC-OBJECT sans IDENTIFIER, ignoré</translation>
    </message>
    <message>
        <source>not a zip archive</source>
        <translation>pas une archive zip</translation>
    </message>
    <message>
        <source>not a readable zip archive: %1</source>
        <translation>archive zip illisible : %1</translation>
    </message>
    <message>
        <source>larger than 256 MiB once unpacked: refused</source>
        <translation>plus de 256 Mio une fois décompressé : refusé</translation>
    </message>
    <message>
        <source>cannot be unpacked: %1</source>
        <translation>ne peut être décompressé : %1</translation>
    </message>
    <message>
        <source>its .reqif members are larger than 1 GiB once unpacked: refused</source>
        <translation>ses membres .reqif font plus de 1 Gio une fois décompressés : refusé</translation>
    </message>
    <message>
        <source>no .reqif member in the archive</source>
        <translation>aucun membre .reqif dans l&apos;archive</translation>
    </message>
    <message>
        <source>no SPEC-OBJECT</source>
        <translation>aucun SPEC-OBJECT</translation>
    </message>
    <message>
        <source>no SPEC-OBJECT with an identifier</source>
        <translation>aucun SPEC-OBJECT avec un identifiant</translation>
    </message>
    <message>
        <source>no attribute definition with LONG-NAME %1 (the definitions are: %2)</source>
        <extracomment>%1 is the attribute asked for, %2 the definitions the document has.</extracomment>
        <translation>aucune définition d&apos;attribut de LONG-NAME %1 (les définitions sont : %2)</translation>
    </message>
    <message>
        <source>none</source>
        <translation>aucune</translation>
    </message>
    <message>
        <source>missing value after %1</source>
        <extracomment>%1 is the option.</extracomment>
        <translation>valeur manquante après %1</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <extracomment>%1 is the option.</extracomment>
        <translation>option inconnue %1</translation>
    </message>
    <message>
        <source>--requirements, --baseline and --fail-on need -o DIR (the index)</source>
        <translation>--requirements, --baseline et --fail-on demandent -o DIR (l&apos;index)</translation>
    </message>
    <message>
        <source>--requirement-column needs --requirements FILE</source>
        <translation>--requirement-column demande --requirements FICHIER</translation>
    </message>
    <message>
        <source>--merge needs -o DIR</source>
        <translation>--merge demande -o DIR</translation>
    </message>
    <message>
        <source>--merge reads no report and writes no JUnit file</source>
        <translation>--merge ne lit aucun rapport ni n&apos;écrit de JUnit</translation>
    </message>
    <message>
        <source>no page directory given</source>
        <translation>aucun répertoire de pages donné</translation>
    </message>
    <message>
        <source>nothing to write: give -o DIR, --junit FILE or both</source>
        <translation>rien à écrire : donner -o DIR, --junit FICHIER ou les deux</translation>
    </message>
    <message>
        <source>no report given</source>
        <translation>aucun rapport donné</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <extracomment>%1 is the file, %2 why.</extracomment>
        <translation>impossible de lire %1: %2</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <extracomment>%1 is what a requirement list says of itself.</extracomment>
        <translation>avertissement: %1</translation>
    </message>
    <message>
        <source>the baseline cannot be the output directory, whose summaries this run replaces</source>
        <translation>la référence ne peut pas être le répertoire de sortie, dont cette exécution remplace les résumés</translation>
    </message>
    <message>
        <source>style sheet not found (testreq_report.css); set ZORVEXDIR to the installation</source>
        <translation>feuille de style introuvable (testreq_report.css) ; définir ZORVEXDIR</translation>
    </message>
    <message>
        <source>report %1 is in two baselines, %2 and %3</source>
        <extracomment>%1 is the report, %2 and %3 the two directories.</extracomment>
        <translation>le rapport %1 est dans deux références, %2 et %3</translation>
    </message>
    <message>
        <source>not a campaign manifest of trepgen-html</source>
        <translation>pas un manifeste de campagne de trepgen-html</translation>
    </message>
    <message>
        <source>names %1, not a summary inside its directory</source>
        <extracomment>%1 is the path as the manifest gives it (cut).</extracomment>
        <translation>nomme %1, pas un résumé dans son répertoire</translation>
    </message>
    <message>
        <source>its counts and those of the reports before it add up to more than 64 bits hold</source>
        <translation>ses nombres et ceux des rapports précédents dépassent ce que tiennent 64 bits</translation>
    </message>
    <message>
        <source>larger than %1 MiB: refused</source>
        <extracomment>%1 is a size in MiB.</extracomment>
        <translation>plus de %1 Mio : refusé</translation>
    </message>
    <message>
        <source>holds a text longer than %1 MiB: refused</source>
        <extracomment>%1 is a size in MiB.</extracomment>
        <translation>contient un texte de plus de %1 Mio : refusé</translation>
    </message>
    <message>
        <source>its passed and failed tests add up to more than its tests</source>
        <translation>ses tests réussis et en échec sont plus nombreux que ses tests</translation>
    </message>
    <message>
        <source>its failed tests are more than its tests</source>
        <translation>ses tests en échec sont plus nombreux que ses tests</translation>
    </message>
    <message>
        <source>links to %1, not to a page beside it</source>
        <extracomment>%1 is the link as the summary gives it (cut).</extracomment>
        <translation>pointe vers %1, pas vers une page à côté de lui</translation>
    </message>
    <message>
        <source>the counts of requirement %1 do not add up</source>
        <extracomment>%1 is the requirement (cut).</extracomment>
        <translation>les nombres de l&apos;exigence %1 ne concordent pas</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a count</source>
        <extracomment>%1 is the field.</extracomment>
        <translation>« %1 » n&apos;est pas un nombre</translation>
    </message>
    <message>
        <source>%1 is given more than once</source>
        <translation>%1 est donné plus d&apos;une fois</translation>
    </message>
    <message>
        <source>%1: two outputs of this run have this name</source>
        <extracomment>%1 is the file.</extracomment>
        <translation>%1: deux sorties de cette exécution ont ce nom</translation>
    </message>
    <message>
        <source>%1: lies in a directory of pages that this run writes</source>
        <translation>%1: se trouve dans un répertoire de pages que cette exécution écrit</translation>
    </message>
    <message>
        <source>%1: is one of the inputs of this run, not written</source>
        <extracomment>%1 is the file.</extracomment>
        <translation>%1: est l&apos;une des entrées de cette exécution, non écrit</translation>
    </message>
    <message>
        <source>--fail-on %1 needs --requirements FILE</source>
        <extracomment>%1 is the gate&apos;s word (missing or unknown), not to be translated.</extracomment>
        <translation>--fail-on %1 demande --requirements FICHIER</translation>
    </message>
    <message>
        <source>COVERED_BRANCH is larger than BRANCH_NUMBER</source>
        <translation>COVERED_BRANCH est plus grand que BRANCH_NUMBER</translation>
    </message>
    <message>
        <source>NB_VALID and NB_INVALID add up to more than NB_TEST</source>
        <translation>NB_VALID et NB_INVALID dépassent ensemble NB_TEST</translation>
    </message>
    <message>
        <source>%1=&quot;%2&quot; is not a count</source>
        <extracomment>%1 is the attribute, %2 its value (cut).</extracomment>
        <translation>%1=&quot;%2&quot; n&apos;est pas un nombre</translation>
    </message>
    <message>
        <source>the counts of this report add up to more than 64 bits hold</source>
        <translation>les nombres de ce rapport dépassent ce que tiennent 64 bits</translation>
    </message>
    <message>
        <source>more than %1 requirements: refused</source>
        <extracomment>%1 is how many requirements a list may hold.</extracomment>
        <translation>plus de %1 exigences : refusé</translation>
    </message>
    <message>
        <source>%1 more warnings of this kind</source>
        <extracomment>%1 is how many.</extracomment>
        <translation>%1 autres avertissements de ce genre</translation>
    </message>
    <message>
        <source>an element with more than %1 attributes: refused</source>
        <extracomment>%1 is how many attributes an element may have.</extracomment>
        <translation>un élément de plus de %1 attributs : refusé</translation>
    </message>
    <message>
        <source>a service or test number is not a count</source>
        <translation>un numéro de service ou de test n&apos;est pas un nombre</translation>
    </message>
    <message>
        <source>its text cannot be read in the encoding it declares</source>
        <translation>son texte ne peut pas être lu dans le codage qu&apos;il déclare</translation>
    </message>
    <message>
        <source>the report ends before its root element does</source>
        <translation>le rapport se termine avant son élément racine</translation>
    </message>
    <message>
        <source>%1 is not a history of trepgen-html; it is left as it is</source>
        <extracomment>%1 is the file given with --history.</extracomment>
        <translation>%1 n&apos;est pas un historique de trepgen-html ; il reste tel quel</translation>
    </message>
    <message>
        <source>the history %1 cannot be used (%2): %3</source>
        <extracomment>%1 is the history&apos;s file, %2 what was being done, %3 SQLite&apos;s reason.</extracomment>
        <translation>l&apos;historique %1 ne peut pas servir (%2) : %3</translation>
    </message>
    <message>
        <source>opening it</source>
        <translation>à son ouverture</translation>
    </message>
    <message>
        <source>%1 is a link; a history is never written through one</source>
        <extracomment>%1 is a file of the history (the file itself or its journal).</extracomment>
        <translation>%1 est un lien ; un historique n&apos;est jamais écrit à travers un lien</translation>
    </message>
    <message>
        <source>%1 is not a regular file</source>
        <translation>%1 n&apos;est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>reading it</source>
        <translation>à sa lecture</translation>
    </message>
    <message>
        <source>making its tables</source>
        <translation>à la création de ses tables</translation>
    </message>
    <message>
        <source>%1 is the history of a newer trepgen-html (version %2); it is left as it is</source>
        <extracomment>%1 is the history&apos;s file, %2 the version it is of.</extracomment>
        <translation>%1 est l&apos;historique d&apos;un trepgen-html plus récent (version %2) ; il reste tel quel</translation>
    </message>
    <message>
        <source>the history %1 holds more tests of %2 than a report has</source>
        <extracomment>%1 is the history&apos;s file, %2 a report&apos;s label.</extracomment>
        <translation>l&apos;historique %1 contient plus de tests de %2 qu&apos;un rapport n&apos;en a</translation>
    </message>
    <message>
        <source>storing the campaign</source>
        <translation>à l&apos;enregistrement de la campagne</translation>
    </message>
    <message>
        <source>the history %1 cannot be written; this campaign is not stored in it</source>
        <extracomment>%1 is the history&apos;s file.</extracomment>
        <translation>l&apos;historique %1 ne peut pas être écrit ; cette campagne n&apos;y est pas enregistrée</translation>
    </message>
    <message>
        <source>--fail-on: &apos;%1&apos; is not one of missing, failing, unknown, newly-failing, flaky</source>
        <extracomment>%1 is the word given; the others are the words --fail-on takes, not to be translated.</extracomment>
        <translation>--fail-on : « %1 » n&apos;est pas l&apos;un de missing, failing, unknown, newly-failing, flaky</translation>
    </message>
    <message>
        <source>%1 test newly failing: %2</source>
        <extracomment>%1 is how many tests, %2 the first of them (&quot;report: service / test&quot;).</extracomment>
        <translation>%1 test nouvellement en échec : %2</translation>
    </message>
    <message>
        <source>%1 tests newly failing: %2</source>
        <translation>%1 tests nouvellement en échec : %2</translation>
    </message>
    <message>
        <source>%1 test newly flaky: %2</source>
        <extracomment>%1 is how many tests, %2 the first of them (&quot;report: service / test&quot;).</extracomment>
        <translation>%1 test nouvellement instable : %2</translation>
    </message>
    <message>
        <source>%1 tests newly flaky: %2</source>
        <translation>%1 tests nouvellement instables : %2</translation>
    </message>
    <message>
        <source>--fail-on newly-failing needs --baseline DIR or --history FILE</source>
        <translation>--fail-on newly-failing demande --baseline RÉP ou --history FICHIER</translation>
    </message>
    <message>
        <source>--fail-on flaky needs --history FILE</source>
        <translation>--fail-on flaky demande --history FICHIER</translation>
    </message>
    <message>
        <source>--history needs -o DIR (the index)</source>
        <translation>--history demande -o RÉP (l&apos;index)</translation>
    </message>
    <message>
        <source>--campaign and --trend-campaigns need --history FILE</source>
        <translation>--campaign et --trend-campaigns demandent --history FICHIER</translation>
    </message>
    <message>
        <source>--campaign: &apos;%1&apos; is no name (1 to 200 bytes of UTF-8 text, no control character)</source>
        <extracomment>%1 is the name given.</extracomment>
        <translation>--campaign : « %1 » n&apos;est pas un nom (1 à 200 octets de texte UTF-8, sans caractère de contrôle)</translation>
    </message>
    <message>
        <source>--trend-campaigns: &apos;%1&apos; is not a number from 1 to %2</source>
        <translation>--trend-campaigns : « %1 » n&apos;est pas un nombre de 1 à %2</translation>
    </message>
    <message>
        <source>the tests kept for the campaign cannot be read back</source>
        <translation>les tests gardés pour la campagne ne peuvent pas être relus</translation>
    </message>
</context>
<context>
    <name>numbers</name>
    <message>
        <source>,</source>
        <extracomment>The separator of thousands in counts (&quot;331,546&quot;): a narrow no-break space in French.</extracomment>
        <translation>&#x202f;</translation>
    </message>
    <message>
        <source>.</source>
        <extracomment>The decimal mark of percentages (&quot;67.8%&quot;).</extracomment>
        <translation>,</translation>
    </message>
    <message>
        <source>%1%</source>
        <extracomment>A percentage: %1 is the number (&quot;67.8%&quot;; &quot;67,8 %&quot; in French, with a narrow no-break space).</extracomment>
        <translation>%1&#x202f;%</translation>
    </message>
</context>
<context>
    <name>pages</name>
    <message>
        <source>The report could not be read: %1</source>
        <extracomment>%1 says why, with the line where it applies.</extracomment>
        <translation>Le rapport n&apos;a pas pu être lu : %1</translation>
    </message>
    <message>
        <source>%1 more not shown here; the report holds them all.</source>
        <extracomment>%1 is how many comments, requirements, listings, elements, lines or modules.</extracomment>
        <translation>%1 de plus, non montrés ici ; le rapport les contient tous.</translation>
    </message>
    <message>
        <source>The list names no requirement.</source>
        <translation>La liste ne nomme aucune exigence.</translation>
    </message>
    <message>
        <source>%1 of %2 listed requirements are not verified: %3 failing, %4 missing.</source>
        <extracomment>%1 of %2 listed requirements; %3 failing and %4 missing are the reasons.</extracomment>
        <translation>%1 des %2 exigences de la liste ne sont pas vérifiées&#xa0;: %3 en échec, %4 manquantes.</translation>
    </message>
    <message>
        <source>No test in this campaign.</source>
        <translation>Aucun test dans cette campagne.</translation>
    </message>
    <message>
        <source>%1 of %2 tests failed.</source>
        <extracomment>%1 of %2 tests.</extracomment>
        <translation>%1 des %2 tests ont échoué.</translation>
    </message>
    <message>
        <source>The first failed tests only; every report lists all of its own.</source>
        <translation>Les premiers tests en échec seulement ; chaque rapport liste tous les siens.</translation>
    </message>
    <message>
        <source>Campaign</source>
        <extracomment>The link from a report&apos;s pages back to the index of its campaign.</extracomment>
        <translation>Campagne</translation>
    </message>
    <message>
        <source>Table of services</source>
        <extracomment>The heading and title of a page that holds part of the table of a report&apos;s services.</extracomment>
        <translation>Tableau des services</translation>
    </message>
    <message>
        <source>Table of services, by page</source>
        <extracomment>Above the list of the pages that hold the table of a report&apos;s services.</extracomment>
        <translation>Tableau des services, par page</translation>
    </message>
    <message>
        <source>%1 – %2</source>
        <extracomment>A page of a long list named by its first and last rows: two services, requirements...</extracomment>
        <translation>%1 – %2</translation>
    </message>
    <message>
        <source>Every listed requirement is verified (%1).</source>
        <extracomment>%1 is how many requirements the list holds (one or more).</extracomment>
        <translation>Toutes les exigences de la liste sont vérifiées (%1).</translation>
    </message>
    <message>
        <source>Every test passed (%1).</source>
        <extracomment>%1 is how many tests (one or more).</extracomment>
        <translation>Tous les tests ont réussi (%1).</translation>
    </message>
    <message>
        <source>Reports that could not be read: %1.</source>
        <extracomment>%1 is how many reports (one or more).</extracomment>
        <translation>Rapports illisibles : %1.</translation>
    </message>
    <message>
        <source>Compared with campaign %1 of the history %2</source>
        <extracomment>%1 is the campaign&apos;s name, %2 the history&apos;s file.</extracomment>
        <translation>Comparée à la campagne %1 de l&apos;historique %2</translation>
    </message>
    <message>
        <source>not in this campaign</source>
        <translation>absent de cette campagne</translation>
    </message>
    <message>
        <source>verified</source>
        <translation>vérifiée</translation>
    </message>
    <message>
        <source>passed</source>
        <translation>réussi</translation>
    </message>
    <message>
        <source>failing</source>
        <translation>en échec</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>en échec</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>manquante</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>A cell of a strip of statuses: %1 is the campaign, %2 what the test or requirement was in it.</extracomment>
        <translation>%1 : %2</translation>
    </message>
    <message>
        <source>This campaign could not be stored in the history %1.</source>
        <extracomment>%1 is the history&apos;s file.</extracomment>
        <translation>Cette campagne n&apos;a pas pu être enregistrée dans l&apos;historique %1.</translation>
    </message>
    <message>
        <source>Tests whose status changed at least %1 times over the last %2 campaigns; those new to the list are marked.</source>
        <extracomment>%1 is how many changes of status make a test flaky, %2 over how many campaigns.</extracomment>
        <translation>Tests dont le statut a changé au moins %1 fois sur les %2 dernières campagnes ; les nouveaux venus sont signalés.</translation>
    </message>
    <message>
        <source>No flaky test.</source>
        <translation>Aucun test instable.</translation>
    </message>
    <message>
        <source>new</source>
        <translation>nouveau</translation>
    </message>
    <message>
        <source>The tests with the most changes only.</source>
        <translation>Seulement les tests qui ont le plus changé.</translation>
    </message>
    <message>
        <source>this campaign</source>
        <translation>cette campagne</translation>
    </message>
    <message>
        <source>%1 (%2 campaigns)</source>
        <extracomment>%1 is the campaign in which the test began to fail, %2 how many campaigns since (two or more), this one included.</extracomment>
        <translation>%1 (%2 campagnes)</translation>
    </message>
    <message>
        <source>never verified</source>
        <translation>jamais vérifiée</translation>
    </message>
    <message>
        <source>verified now</source>
        <translation>vérifiée maintenant</translation>
    </message>
    <message>
        <source>last verified in %1</source>
        <extracomment>%1 is the last campaign in which the requirement was verified.</extracomment>
        <translation>vérifiée pour la dernière fois dans %1</translation>
    </message>
    <message>
        <source>Trends</source>
        <translation>Tendances</translation>
    </message>
    <message>
        <source>Pass rate of the campaign %1: %2.</source>
        <extracomment>The description of the pass-rate chart of one campaign: %1 is its name, %2 its pass rate (&quot;67.8%&quot;).</extracomment>
        <translation>Taux de réussite de la campagne %1&#xa0;: %2.</translation>
    </message>
    <message>
        <source>Pass rate over %1 campaigns: %2 in the first, %3; %4 in the last, %5.</source>
        <extracomment>The description of the pass-rate chart: %1 is how many campaigns (two or more), %2 and %4 the pass rates of the first and the last (&quot;67.8%&quot;), %3 and %5 their names.</extracomment>
        <translation>Taux de réussite sur %1 campagnes&#xa0;: %2 pour la première, %3 ; %4 pour la dernière, %5.</translation>
    </message>
    <message>
        <source>Pass rate per campaign</source>
        <translation>Taux de réussite par campagne</translation>
    </message>
    <message>
        <source>%1: pass rate %2 (%3 of %4 tests passed)</source>
        <extracomment>A point of the pass-rate chart: %1 is the campaign&apos;s name, %2 its pass rate (&quot;67.8%&quot;), %3 and %4 the counts of passed tests and of tests.</extracomment>
        <translation>%1&#xa0;: taux de réussite %2 (%3 tests réussis sur %4)</translation>
    </message>
    <message>
        <source>%1: no test</source>
        <extracomment>A point of the pass-rate chart for a campaign that ran no test: %1 is its name.</extracomment>
        <translation>%1&#xa0;: aucun test</translation>
    </message>
    <message>
        <source>%1: %2 verified, %3 failing, %4 missing (%5 listed)</source>
        <extracomment>A bar of the requirements chart: %1 is the campaign&apos;s name, %2, %3 and %4 how many of its listed requirements are verified, failing and missing, %5 how many the list holds.</extracomment>
        <translation>%1&#xa0;: %2 vérifiées, %3 en échec, %4 manquantes (%5 dans la liste)</translation>
    </message>
    <message>
        <source>Listed requirements per campaign with a list (%1 of %2); the last, %3: %4 verified, %5 failing, %6 missing.</source>
        <extracomment>The description of the requirements chart: %1 of %2 campaigns were set against a list; %3 is the last of them, %4, %5 and %6 how many of its listed requirements are verified, failing and missing.</extracomment>
        <translation>Exigences de la liste, par campagne confrontée à une liste (%1 sur %2) ; la dernière, %3&#xa0;: %4 vérifiées, %5 en échec, %6 manquantes.</translation>
    </message>
    <message>
        <source>Changes since the campaign before, for the campaigns compared (%1 of %2): %3 newly failing and %4 fixed in all.</source>
        <extracomment>The description of the changes chart: %1 of %2 campaigns were compared with the one before; %3 and %4 are their newly failing and fixed tests added up.</extracomment>
        <translation>Changements depuis la campagne précédente, pour les campagnes comparées (%1 sur %2)&#xa0;: %3 nouveaux échecs et %4 corrigés en tout.</translation>
    </message>
    <message>
        <source>%1: %2 newly failing, %3 fixed</source>
        <extracomment>A pair of bars of the changes chart: %1 is the campaign&apos;s name, %2 and %3 how many of its tests newly fail and are fixed since the campaign before.</extracomment>
        <translation>%1&#xa0;: %2 nouveaux échecs, %3 corrigés</translation>
    </message>
    <message>
        <source>Only the last %1 campaigns are drawn.</source>
        <extracomment>Said over the trends of a long history: %1 is how many of the latest campaigns the charts show.</extracomment>
        <translation>Seules les %1 dernières campagnes sont dessinées.</translation>
    </message>
    <message>
        <source>%1 or more</source>
        <extracomment>The legend of the pass-rate chart&apos;s colours: %1 is a pass rate (&quot;80%&quot;).</extracomment>
        <translation>%1 ou plus</translation>
    </message>
    <message>
        <source>under %1</source>
        <extracomment>The legend of the pass-rate chart&apos;s colours: %1 is a pass rate (&quot;50%&quot;).</extracomment>
        <translation>moins de %1</translation>
    </message>
    <message>
        <source>no test</source>
        <extracomment>The legend of the pass-rate chart&apos;s mark for a campaign that ran no test.</extracomment>
        <translation>aucun test</translation>
    </message>
    <message>
        <source>Listed requirements per campaign, as a share of the list</source>
        <extracomment>The caption of the requirements chart; its legend follows.</extracomment>
        <translation>Exigences de la liste par campagne, en part de la liste</translation>
    </message>
    <message>
        <source>Changes since the campaign before</source>
        <extracomment>The caption of the changes chart; its legend follows.</extracomment>
        <translation>Changements depuis la campagne précédente</translation>
    </message>
</context>
</TS>
