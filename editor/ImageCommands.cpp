// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/TFMain.h"

#include "documents/Json.h"
#include "editor/Platform.h"
#include "records/Failure.h"
#include "records/StructureImage.h"

#include <QUrl>

// The service that draws a structure for a CAS registry number.
static const QString kStructureService = QStringLiteral("https://webbook.nist.gov/cgi/cbook.cgi?Struct=C");

QString TFMain::StructureRequest(const QString& cas) {
    QString digits;
    for (QChar c : cas) {
        if (c >= u'0' && c <= u'9') digits += c;
    }
    return digits.isEmpty() ? QString() : kStructureService + digits;
}

namespace {

// A picture entering the field is kept to at most this many pixels on a side: a pasted screenshot
// would otherwise make a species file of many megabytes. Pictures of loaded files stay as they are.
constexpr int kLargestPictureSide = 1000;

QImage Fitted(const QImage& picture) {
    if (picture.width() <= kLargestPictureSide && picture.height() <= kLargestPictureSide) return picture;
    return picture.scaled(kLargestPictureSide, kLargestPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

// Download the structure drawing for the CAS number.
void TFMain::Button17Click(TComponent*) {
    const QString url = StructureRequest(Edit5.Text());
    if (url.isEmpty()) {
        // An empty field is no request; a typed one that cannot be one is worth a word.
        if (!Edit5.Text().isEmpty()) throw Failure(QStringLiteral("The CAS number holds no digits."));
        return;
    }
    const QByteArray body = platform_->HttpGet(QUrl(url));
    // No bytes is no picture and no error: a shown picture turns fully transparent.
    QImage picture = Image1.Picture();
    ShowPictureBytes(body, picture);
    Image1.SetPicture(Fitted(picture));
    SetDBChanged(true);
}

void TFMain::Button18Click(TComponent*) {
    Image1.ClearPicture();
    SetDBChanged(true);
}

// Paste a picture; text on the clipboard takes precedence and pastes nothing.
void TFMain::MenuItem1Click(TComponent*) {
    if (!platform_->HasClipboard()) return;
    const ClipboardValue value = platform_->ReadClipboard();
    if (const QImage* picture = std::get_if<QImage>(&value)) Image1.SetPicture(Fitted(*picture));
    SetDBChanged(true);
}

// Load picture from file: a picture file in one of the six formats replaces the picture.
void TFMain::MenuItem4Click(TComponent*) {
    if (!platform_->RunOpenDialog(OpenDialog3)) return;
    LoadPictureFromFile(OpenDialog3.FileName);
}

void TFMain::LoadPictureFromFile(const QString& fileName) {
    // Decoded as a downloaded picture is; a file of no bytes is no picture either.
    const QByteArray bytes = ReadFileBytes(fileName);
    if (bytes.isEmpty()) throw Failure(QStringLiteral("Loading bitmap failed."));
    OpenDialog3.FileName = fileName;
    Image1.SetPicture(Fitted(DecodePicture(bytes)));
    SetDBChanged(true);
}
