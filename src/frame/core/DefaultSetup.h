#pragma once

#include <QString>
#include <QStringList>

/// The per-user part of the default installation.
///
/// The installed machine file (resources/config/Ardevo.conf.in) points "SystemPath" and
/// "TestiPath" at folders of the user, which the program may write; the installed defaults
/// live read-only in the program data folder `cBinPath`, under "system" (the system tables)
/// and "testi" (the base texts). On every start the files of the defaults that the user's
/// folders lack are copied there; files the user already has are never replaced.

/// `cBinPath` + "/system".
QString cartellaTabellePredefinite();
/// `cBinPath` + "/testi".
QString cartellaTestiPredefiniti();

/// Copies every file under \a origine that is missing under \a destinazione (sub-folders
/// included, links skipped), creating folders as needed; the copies are writable by the user.
/// Returns false with an Italian message in \a errore when a copy fails. Nothing happens when
/// the two folders are the same or \a origine does not exist.
bool CopiaPredefinitiMancanti(const QString& origine, const QString& destinazione, QString* errore = nullptr);

/// Fills `cSystemPath` and `cTestiPath` from the installed defaults and creates `cDataPath`
/// when it is missing. Empty settings are left alone.
bool PreparaCartelleUtente(QString* errore = nullptr);
