// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ControlsSimple.h"

#include <algorithm>

void TButton::UserClick() {
    if (Enabled() && Showing()) Notify(OnClick);
}

void TLabel::SetText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    Changed(TAspect::Text);
}

void TText::SetText(const QString& text, int keptEnd) {
    keptEnd = std::clamp(keptEnd, 0, int(text.size()));
    const bool sameText = text == Text();
    if (keptEnd != keptEnd_) {
        keptEnd_ = keptEnd;
        if (sameText) Changed(TAspect::Text);
    }
    TLabel::SetText(text);
}

void TImage::SetPicture(const QImage& picture) {
    // QImage compares pixels; a new picture always redraws.
    picture_ = picture;
    Changed(TAspect::Picture);
}

void TImage::UserPaste() {
    if (Enabled() && Showing()) Notify(OnPaste);
}

void TImage::UserDelete() {
    if (Enabled() && Showing()) Notify(OnDelete);
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Changed(TAspect::Enabled);
}

void TTimer::Tick() {
    if (enabled_) Notify(OnTimer);
}
