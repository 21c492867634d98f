#pragma once
// The least a load of a binary list can cost: making strings of the texts the
// loaded tree keeps, with the converter the loader uses.

#include <QByteArrayView>
#include <QString>

#include <vector>

// Replaces the strings with those of the file's records.
void DecodeKeptTexts(QByteArrayView fileBytes, std::vector<QString> &texts);
