/*
 * Reads a folder's index.json into a list that keeps the order of the index. ReadSampleIndex
 * checks each entry and takes its texts through Text; an entry that fails a check is skipped and
 * the rest still count.
 */
#include "shell/sample_catalog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString Text(const QJsonObject& entry, const QString& key, const QString& language)
{
    // Falls back field by field: a translation with only a name still gets the general
    // description.
    const QJsonObject local = entry.value(language).toObject();
    const QString text = local.value(key).toString();
    return text.isEmpty() ? entry.value(key).toString() : text;
}

}  // namespace

std::vector<SampleEntry> ReadSampleIndex(const QString& folder, const QString& language)
{
    std::vector<SampleEntry> samples;
    if (folder.isEmpty())
        return samples;
    const QDir dir(folder);
    QFile file(dir.filePath(QStringLiteral("index.json")));
    if (!file.open(QIODevice::ReadOnly))
        return samples;
    // Damaged JSON gives a null document, and each step on it yields an empty value, so the loop
    // has nothing to do.
    const QJsonArray entries =
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("samples")).toArray();
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        const QString fileName = entry.value(QStringLiteral("file")).toString();
        // Only a plain name: the index must not point outside its folder.
        if (fileName.isEmpty() || fileName != QFileInfo(fileName).fileName())
            continue;
        SampleEntry sample;
        sample.path = dir.filePath(fileName);
        sample.name = Text(entry, QStringLiteral("name"), language);
        sample.description = Text(entry, QStringLiteral("description"), language);
        // isFile() also turns away folders.
        if (sample.name.isEmpty() || !QFileInfo(sample.path).isFile())
            continue;
        samples.push_back(std::move(sample));
    }
    return samples;
}
