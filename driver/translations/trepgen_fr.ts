<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>trepgen</name>
    <message>
        <source>
%1 %2 %3
%4 %5
</source>
        <translation>
%1 %2 %3
%4 %5
</translation>
    </message>
</context>
<context>
    <name>ZORVEXIdent</name>
    <message>
        <source>Zorvex Test Suite</source>
        <translation>Zorvex Test Suite</translation>
    </message>
    <message>
        <source>C and Ada Test Requirement Report</source>
        <translation>Rapport d&apos;exigences de test C et Ada</translation>
    </message>
    <message>
        <source>Copyright (C) Zorvex Software. All rights reserved.</source>
        <translation>Copyright (C) Zorvex Software. Tous droits réservés.</translation>
    </message>
</context>
<context>
    <name>Command line message for the trepcmd tool</name>
    <message>
        <source>Usage: (%1) [-o&lt;outfile&gt;] [-h&lt;headerfile&gt;] [-l&lt;logfile&gt;] filename.rod
</source>
        <comment>%1 is the tool name</comment>
        <translation>Utilisation : (%1) [-o&lt;fichier_sortie&gt;] [-h&lt;fichier_entete&gt;] [-l&lt;fichier_journal&gt;] fichier.rod
</translation>
    </message>
    <message>
        <source>  -o&lt;outfile&gt;     write every report under this name
</source>
        <translation>  -o&lt;fichier_sortie&gt;   écrit chaque rapport sous ce nom
</translation>
    </message>
    <message>
        <source>  -h&lt;headerfile&gt;  add the key=value lines of this file as environment information
</source>
        <translation>  -h&lt;fichier_entete&gt;   ajoute les lignes clé=valeur de ce fichier aux informations d&apos;environnement
</translation>
    </message>
    <message>
        <source>  -l&lt;logfile&gt;     append a line &quot;REQ &lt;report&gt;&quot; to this file for every report in place
</source>
        <translation>  -l&lt;fichier_journal&gt;  ajoute à ce fichier une ligne &quot;REQ &lt;rapport&gt;&quot; pour chaque rapport en place
</translation>
    </message>
    <message>
        <source>  -v              echo the requirements on the standard output
</source>
        <translation>  -v                   affiche les exigences sur la sortie standard
</translation>
    </message>
    <message>
        <source>  -e              write the elements of each test as entries of their own
</source>
        <translation>  -e                   écrit les éléments de chaque test comme des entrées distinctes
</translation>
    </message>
    <message>
        <source>  --              end of the options: every later argument is a ROD file
</source>
        <translation>  --                   fin des options : chaque argument suivant est un fichier ROD
</translation>
    </message>
    <message>
        <source>  --help          print this help and exit
</source>
        <translation>  --help               affiche cette aide et termine
</translation>
    </message>
    <message>
        <source>  --version       print the name and version and exit
</source>
        <translation>  --version            affiche le nom et la version et termine
</translation>
    </message>
</context>
<context>
    <name>Error message for the trepgen tool</name>
    <message>
        <source>%1: Not enought memory.
</source>
        <comment>%1 is the file name of the tool involved</comment>
        <translation>%1 : Mémoire insuffisante.
</translation>
    </message>
    <message>
        <source>%1: Unable to open file &quot;%2&quot;.
</source>
        <comment>%1 is the file name of the tool involved, %2 a name of file</comment>
        <translation>%1 : Impossible d&apos;ouvrir le fichier &quot;%2&quot;.
</translation>
    </message>
    <message>
        <source>%1: Report &quot;%2&quot; is an input file, not written.
</source>
        <comment>%1 is the file name of the tool involved, %2 a name of file</comment>
        <translation>%1 : Le rapport &quot;%2&quot; est un fichier d&apos;entrée, il n&apos;est pas écrit.
</translation>
    </message>
    <message>
        <source>%1: Unknown error.</source>
        <comment>%1 is the file name of the tool involved</comment>
        <translation>%1 : Erreur inconnue.</translation>
    </message>
</context>
<context>
    <name>Error message for the xntrod api</name>
    <message>
        <source>%1: Unable to open file &quot;%2&quot;.</source>
        <comment>%1 is the file name of the api involved, %2 a name of file</comment>
        <translation>%1 : Impossible d&apos;ouvrir le fichier &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot;, line %3: Invalid token &apos;%4&apos;.</source>
        <comment>%1 is the file name of the api involved,%2 a name of file,  %3 a number of line, %4 a name of variable</comment>
        <translation>%1 : &quot;%2&quot;, ligne %3 : Symbole &apos;%4&apos; invalide.</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot;, line %3: Assertion failed.</source>
        <comment>%1 is the file name of the api involved, %2 a filename, %3 a number of line</comment>
        <translation>%1 : &quot;%2&quot;, ligne %3 : Assertion non vérifiée.</translation>
    </message>
    <message>
        <source>%1: File &quot;%2&quot; not recognized.</source>
        <comment>%1 is the file name of the api involved, %2 a filename</comment>
        <translation>%1 : Fichier &quot;%2&quot; non reconnu.</translation>
    </message>
    <message>
        <source>%1: Error, invalid version for &quot;%2&quot;.</source>
        <comment>%1 is the file name of the api involved, %2 a filename</comment>
        <translation>%1 : Erreur, version invalide pour &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>%1: Warning, invalid version for &quot;%2&quot;.</source>
        <comment>%1 is the file name of the api involved, %2 a filename</comment>
        <translation>%1 : Attention, version invalide pour &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>%1: Unknown error.</source>
        <comment>%1 is the file name of the api involved</comment>
        <translation>%1 : Erreur inconnue.</translation>
    </message>
    <message>
        <source>Duplicate service name %1: line %2. first declaration at line %3.</source>
        <comment>%1 is the service name, %2 &amp; %3 are line number in PTU</comment>
        <translation>Nom de service %1 en double : ligne %2. première déclaration à la ligne %3.</translation>
    </message>
    <message>
        <source>%1: *** SERVICE EXECUTION ABORTED ***</source>
        <comment>%1 is the cause of the failure in the service</comment>
        <translation>%1 : *** EXÉCUTION DU SERVICE INTERROMPUE ***</translation>
    </message>
    <message>
        <source>%1: *** TEST EXECUTION ABORTED ***</source>
        <comment>%1 is the cause of the failure in the test</comment>
        <translation>%1 : *** EXÉCUTION DU TEST INTERROMPUE ***</translation>
    </message>
</context>
<context>
    <name>Warning  message for the xntrod api</name>
    <message>
        <source>Warning</source>
        <translation>Attention</translation>
    </message>
</context>
</TS>
