#include "web/labels.h"

#include <array>

#include "web/messages.h"

namespace html {
namespace {

struct Label {
  std::string_view key, english, french;
};

// The label table of testreq_common.xsl, so that the style sheet's pages
// and these read alike.
constexpr std::array kLabels{
    Label{"report", "Requirement report", "Rapport d’exigences"},
    Label{"index", "Test campaign", "Campagne de tests"},
    Label{"suite", "Test suite", "Suite de tests"},
    Label{"author", "author", "auteur"},
    Label{"Author", "Author", "Auteur"},
    Label{"run", "run", "exécution"},
    Label{"status", "Status", "Statut"},
    Label{"services", "Services", "Services"},
    Label{"service", "Service", "Service"},
    Label{"tests", "Tests", "Tests"},
    Label{"test", "Test", "Test"},
    Label{"passed", "Passed", "Réussis"},
    Label{"failed", "Failed", "En échec"},
    Label{"pass-rate", "Pass rate", "Taux de réussite"},
    Label{"requirements", "Requirements", "Exigences"},
    Label{"requirement", "Requirement", "Exigence"},
    Label{"failed-tests", "Failed tests", "Tests en échec"},
    Label{"no-failed-test", "No failed test.", "Aucun test en échec."},
    Label{"failed-elements", "Failed elements", "Éléments en échec"},
    Label{"covered-by", "Covered by", "Couverte par"},
    Label{"coverage", "Coverage", "Couverture"},
    Label{"per-module", "Total per module", "Total par module"},
    Label{"per-listing", "Per listing", "Par relevé"},
    Label{"module", "Module", "Module"},
    Label{"listings", "Listings", "Relevés"},
    Label{"covered", "Covered", "Couvertes"},
    Label{"measured-in", "Measured in", "Mesurée dans"},
    Label{"information", "Run information", "Informations d’exécution"},
    Label{"environment", "Environment", "Environnement"},
    Label{"entry", "Entry", "Entrée"},
    Label{"name", "Name", "Nom"},
    Label{"attribute", "Attribute", "Attribut"},
    Label{"value", "Value", "Valeur"},
    Label{"run-notes", "Comments, requirements and coverage of the run",
          "Commentaires, exigences et couverture de l’exécution"},
    Label{"no-service", "No service in this report.", "Aucun service dans ce rapport."},
    Label{"no-requirement", "No requirement.", "Aucune exigence."},
    Label{"no-coverage", "No coverage result.", "Aucun résultat de couverture."},
    Label{"no-environment", "No environment information (no header file was given).",
          "Aucune information d’environnement (pas de fichier d’en-tête)."},
    Label{"no-identification", "No identification data in the test run.",
          "Aucune donnée d’identification dans l’exécution."},
    Label{"of-run", "run", "exécution"},
    Label{"reports", "Reports", "Rapports"},
    Label{"report-column", "Report", "Rapport"},
    Label{"total", "Total", "Total"},
    Label{"traceability", "Requirement traceability", "Traçabilité des exigences"},
    Label{"unreadable", "not readable", "illisible"},
    Label{"no-report", "No report.", "Aucun rapport."},
    Label{"rendered", "Rendered by trepgen-html from the report of",
          "Rendu par trepgen-html à partir du rapport de"},
    Label{"rendered-unnamed", "Rendered by trepgen-html from a report without a name.",
          "Rendu par trepgen-html à partir d’un rapport sans nom."},
    Label{"overview", "Overview", "Vue d’ensemble"},
    Label{"pages", "Pages", "Pages"},
    Label{"previous", "Previous page", "Page précédente"},
    Label{"next", "Next page", "Page suivante"},
    Label{"all-failed", "All failed tests", "Tous les tests en échec"},
    Label{"first-failed", "The first failed tests; all of them:", "Les premiers tests en échec ; tous :"},
    Label{"continued", "(continued)", "(suite)"},
    Label{"service-pages", "Services by page", "Services par page"},
    Label{"more-services", "more services, on the pages above", "autres services, sur les pages ci-dessus"},
    Label{"covering", "Covering tests", "Tests couvrants"},
    Label{"failing", "Failing tests", "Tests en échec"},
    Label{"not-read", "This report could not be read", "Ce rapport n’a pas pu être lu"},
    Label{"changes", "What changed", "Changements"},
    Label{"baseline", "Compared with the campaign in", "Comparé à la campagne de"},
    Label{"newly-failing", "Newly failing", "Nouveaux échecs"},
    Label{"fixed", "Fixed", "Corrigés"},
    Label{"added", "Added", "Ajoutés"},
    Label{"removed", "Removed", "Retirés"},
    Label{"requirement-changes", "Requirements changed", "Exigences changées"},
    Label{"no-change", "None.", "Aucun."},
    Label{"before", "Before", "Avant"},
    Label{"now", "Now", "Maintenant"},
    Label{"new-report", "(a report new in this campaign)", "(un rapport nouveau dans cette campagne)"},
    Label{"gone-report", "(a report no longer in this campaign)", "(un rapport absent de cette campagne)"},
    Label{"first-shown", "The first ones only; all of them in", "Les premiers seulement ; tous dans"},
    Label{"requirement-coverage", "Requirement coverage", "Couverture des exigences"},
    Label{"listed", "Listed", "Listées"},
    Label{"covered-percent", "Covered", "Couvertes"},
    Label{"passed-percent", "Verified", "Vérifiées"},
    Label{"requirements-missing", "Missing", "Manquantes"},
    Label{"requirements-failing", "Failing", "En échec"},
    Label{"requirements-unknown", "Unknown", "Inconnues"},
    Label{"requirements-passed", "Passed", "Validées"},
    Label{"title", "Title", "Titre"},
    Label{"REPORT_NAME", "Report name", "Nom du rapport"},
    Label{"VERSION", "Version", "Version"},
    Label{"TOOL_VERSION", "Tool version", "Version de l’outil"},
    Label{"TARGET", "Target", "Cible"},
    Label{"PTU_FILE_NAME", "Test script", "Script de test"},
    Label{"PTU_VERSION", "Test script version", "Version du script de test"},
    Label{"SRC_FILE_NAME", "Source file", "Fichier source"},
    Label{"SRC_VERSION", "Source version", "Version du source"},
    Label{"PREPRO_DATE", "Preprocessing date", "Date de prétraitement"},
    Label{"RUN_DATE", "Run date", "Date d’exécution"},
    Label{"POSTPRO_DATE", "Postprocessing date", "Date de post-traitement"},
};

}  // namespace

std::string_view label(std::string_view key) {
  for (const Label& entry : kLabels) {
    if (entry.key == key) return french() ? entry.french : entry.english;
  }
  return key;
}

}  // namespace html
