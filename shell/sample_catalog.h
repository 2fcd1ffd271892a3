#pragma once

#include <QString>

#include <vector>

/// One bundled sample opponent.
struct SampleEntry {
    QString path;  ///< the program file
    QString name;
    QString description;  ///< one line
};

/// The sample opponents listed in `folder`/index.json, from easy to hard, with the name and
/// description in `language` ("en", "ru") where the index has them, else in English.
/// Entries whose file is missing are left out; a missing or damaged index gives none.
std::vector<SampleEntry> ReadSampleIndex(const QString& folder, const QString& language);
