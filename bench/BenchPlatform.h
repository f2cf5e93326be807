// SPDX-License-Identifier: GPL-3.0-or-later
// The platform of the benchmarks that drive the editor: it asks nothing and downloads nothing.
#pragma once

#include "editor/Platform.h"

#include <cstdio>

// Nothing here asks, chooses or downloads; a question or an error would mean the measured path
// went somewhere else than intended, so both are printed.
class BenchPlatform : public Platform {
public:
    bool Confirm(const QString& question) override {
        std::fprintf(stderr, "unexpected question: %s\n", qPrintable(question));
        return true;
    }
    void ShowError(const QString& message) override {
        std::fprintf(stderr, "error: %s\n", qPrintable(message.left(300)));
    }
    bool RunOpenDialog(TFileDialog&) override { return false; }
    bool RunSaveDialog(TFileDialog&) override { return false; }
    bool HasClipboard() override { return false; }
    ClipboardValue ReadClipboard() override { return {}; }
    void WriteClipboardText(const QString&) override {}
    QByteArray HttpGet(const QUrl&) override { return {}; }
    QString Today() override { return QStringLiteral("2026-01-15"); }
    int ShowModal(TFCreate&) override { return 2; }
    std::optional<QStringList> RunImportDialog(const QString&, const QByteArray&, bool) override { return {}; }
    std::optional<StructureFill> RunStructureDialog(const StructureFields&) override { return {}; }
    std::optional<PubChemFill> RunPubChemDialog(const PubChemFields&) override { return {}; }
};
