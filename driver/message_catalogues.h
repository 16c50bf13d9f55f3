#pragma once
#include <QCoreApplication>
#include <QStringList>

// Installs the catalogues "<prefix><locale>" found under
// $ZORVEXDIR/lib/locale, in the order of the prefixes, so that the last one
// is searched first. Ends the process with status 7 when ZORVEXDIR is unset
// or empty.
void message_files_load(QCoreApplication& application, const QStringList& prefixes);
