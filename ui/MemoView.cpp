// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MemoView.h"

#include "ui/MemoAccessible.h"

#include "editor/ControlsText.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Line breaks of every kind become LF: CR LF and CR from other programs, and the line and
// paragraph separators, which would be a break to the eye but not to the text.
QString Normalized(const QString& text) {
    const auto isBreak = [](QChar c) {
        return c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    };
    // Most text has no break to convert and is returned as it is, without a copy.
    if (std::none_of(text.begin(), text.end(), isBreak)) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!isBreak(c)) {
            out += c;
            continue;
        }
        out += u'\n';
        // A CR directly followed by LF yields one LF, so "a\r\nb" and "a\rb" both become "a\nb".
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    }
    return out;
}

enum class CharClass { Space, Word, Other };

// Marks count as word characters, so a letter written as a base plus a combining accent stays one
// word; the underscore joins words as in identifiers.
CharClass ClassOf(QChar c) {
    if (c.isSpace()) return CharClass::Space;
    if (c.isLetterOrNumber() || c == u'_' || c.isMark()) return CharClass::Word;
    return CharClass::Other;
}

int CaretWidth(const QWidget* widget) {
    // At least one pixel, even when the style reports zero.
    return std::max(1, widget->style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, widget));
}

// The standard keys that edit or move within the text: while the field has the keyboard, they
// are its own and no shortcut of the window takes them.
constexpr QKeySequence::StandardKey kEditingKeys[] = {
    QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste,
    QKeySequence::Delete, QKeySequence::SelectAll, QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
    QKeySequence::DeleteEndOfLine, QKeySequence::InsertParagraphSeparator, QKeySequence::InsertLineSeparator,
    QKeySequence::MoveToNextChar, QKeySequence::MoveToPreviousChar, QKeySequence::MoveToNextWord,
    QKeySequence::MoveToPreviousWord, QKeySequence::MoveToNextLine, QKeySequence::MoveToPreviousLine,
    QKeySequence::MoveToNextPage, QKeySequence::MoveToPreviousPage, QKeySequence::MoveToStartOfLine,
    QKeySequence::MoveToEndOfLine, QKeySequence::MoveToStartOfBlock, QKeySequence::MoveToEndOfBlock,
    QKeySequence::MoveToStartOfDocument, QKeySequence::MoveToEndOfDocument, QKeySequence::SelectNextChar,
    QKeySequence::SelectPreviousChar, QKeySequence::SelectNextWord, QKeySequence::SelectPreviousWord,
    QKeySequence::SelectNextLine, QKeySequence::SelectPreviousLine, QKeySequence::SelectNextPage,
    QKeySequence::SelectPreviousPage, QKeySequence::SelectStartOfLine, QKeySequence::SelectEndOfLine,
    QKeySequence::SelectStartOfBlock, QKeySequence::SelectEndOfBlock, QKeySequence::SelectStartOfDocument,
    QKeySequence::SelectEndOfDocument,
};

}  // namespace

MemoView::MemoView(QWidget* parent) : QAbstractScrollArea(parent) {
    // A function-local static installs the accessibility factory once per process, on the first
    // construction.
    static const bool accessible = (QAccessible::installFactory(MemoAccessibleFactory), true);
    Q_UNUSED(accessible);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    offsets_.Reset(1);
    layout_.SetFont(font());
    // The wrap width comes before the scroll bars, since the row count they are sized from depends
    // on it.
    UpdateWrapWidth();
    UpdateScrollBars();
}

MemoView::~MemoView() = default;

void MemoView::SetWordWrap(bool wrap) {
    // Returning early on an unchanged setting spares a relayout.
    if (wrap == wordWrap_) return;
    wordWrap_ = wrap;
    // A wrapped text never overflows sideways, so the horizontal bar is hidden and reset to zero
    // before the width is recomputed.
    setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setValue(0);
    UpdateWrapWidth();
    UpdateScrollBars();
    viewport()->update();
}

void MemoView::SetLines(const QStringList& lines) {
    // The new generation lets an Edit, ApplyStep, drag or drop that is still running notice that
    // the text was replaced while it emitted Edited, and stop.
    ++generation_;
    // An empty list becomes one empty line, so lines_ is never empty, which Clamped and every
    // lines_[...] access rely on.
    lines_ = lines.isEmpty() ? QStringList{QString()} : lines;
    offsets_.Reset(int(lines_.size()));
    layout_.Reset();
    // Caret, history and preedit are reset, so this is a load rather than an edit: it cannot be
    // undone.
    caret_ = anchor_ = Place{};
    goalX_ = -1;
    preedit_.clear();
    undo_.clear();
    undone_ = 0;
    mergeable_ = false;
    UpdateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

// Replaces the whole text as one undoable step: the history up to undone_ is kept, and a single
// change at the start of the text swaps the old text for the new. When the text does not change,
// no step is added, but the kept history survives SetLines' clearing.
void MemoView::SetLinesAsEdit(const QStringList& lines) {
    const QString removed = Text();
    const Place anchorBefore = anchor_, caretBefore = caret_;
    std::vector<Step> steps = std::move(undo_);
    // Dropping the steps past undone_ discards the undone tail, as any new edit does.
    steps.resize(std::size_t(undone_));
    SetLines(lines);
    const QString inserted = Text();
    if (inserted == removed) {
        undo_ = std::move(steps);
        undone_ = int(undo_.size());
        return;
    }
    steps.push_back(Step{{Change{Place{}, removed, inserted}}, anchorBefore, caretBefore, StepKind::Other});
    undo_ = std::move(steps);
    undone_ = int(undo_.size());
}

// Lines are joined with LF only, whatever breaks the text came with.
QString MemoView::Text() const { return lines_.join(u'\n'); }

QString MemoView::SelectedText() const { return TextBetween(SelectionStart(), SelectionEnd()); }

void MemoView::SetSelection(Place anchor, Place caret) {
    // Both ends are clamped, so places outside the text are pulled into it; the anchor may lie
    // after the caret.
    anchor_ = Clamped(anchor);
    caret_ = Clamped(caret);
    goalX_ = -1;
    mergeable_ = false;
    CaretMoved();
}

// The character offset of a place when each line break counts breakLength characters: the lengths
// of the earlier lines, plus one break per earlier line, plus the column. With lines "ab" and
// "cde", Place{1, 2} gives 2 + 1 + 2 = 5 with one-character breaks and 6 with two.
qint64 MemoView::Offset(Place place, int breakLength) {
    place = Clamped(place);
    const qint64 before = offsets_.Before(place.line, [this](int i) { return qint64(lines_[i].size()); });
    return before + qint64(place.line) * breakLength + place.column;
}

// Inverse of Offset: a binary search finds the last line that starts at or before offset, taking
// the upper middle so low always moves and the loop ends. The rest is the column, clamped to the
// line.
MemoView::Place MemoView::PlaceAt(qint64 offset, int breakLength) {
    int low = 0, high = int(lines_.size()) - 1;
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (Offset(Place{middle, 0}, breakLength) <= offset)
            low = middle;
        else
            high = middle - 1;
    }
    // With "ab" and "cde" and one-character breaks, offset 2 gives {0, 2}, offset 3 gives {1, 0},
    // and an offset past the end gives the end of the last line.
    const qint64 column = offset - Offset(Place{low, 0}, breakLength);
    return Clamped(Place{low, int(std::clamp<qint64>(column, 0, lines_[low].size()))});
}

MemoView::Place MemoView::Clamped(Place place) const {
    // Requires lines_ to be non-empty, which SetLines keeps.
    place.line = std::clamp(place.line, 0, int(lines_.size()) - 1);
    const QString& line = lines_[place.line];
    place.column = std::clamp(place.column, 0, int(line.size()));
    // Never between the two halves of one character.
    if (place.column > 0 && place.column < line.size() && line[place.column].isLowSurrogate() &&
        line[place.column - 1].isHighSurrogate())
        --place.column;
    return place;
}

// Where text ends when inserted at from: without a break, further along the same line; with
// breaks, that many lines down, at the length of the part after the last break. From {2, 5},
// "ab\ncd" ends at {3, 2}.
MemoView::Place MemoView::EndOf(Place from, const QString& text) const {
    const qsizetype lastBreak = text.lastIndexOf(u'\n');
    if (lastBreak < 0) return Place{from.line, from.column + int(text.size())};
    return Place{from.line + int(text.count(u'\n')), int(text.size() - lastBreak - 1)};
}

// Requires from <= to, both within the text. The exact size is reserved first: the tail of the
// first line, the head of the last, one break per line crossed, and the whole lines between.
QString MemoView::TextBetween(Place from, Place to) const {
    if (from.line == to.line) return lines_[from.line].mid(from.column, to.column - from.column);
    qsizetype size = lines_[from.line].size() - from.column + to.column + (to.line - from.line);
    for (int i = from.line + 1; i < to.line; ++i) size += lines_[i].size();
    QString text;
    text.reserve(size);
    text += QStringView(lines_[from.line]).mid(from.column);
    for (int i = from.line + 1; i < to.line; ++i) {
        text += u'\n';
        text += lines_[i];
    }
    text += u'\n';
    text += QStringView(lines_[to.line]).left(to.column);
    return text;
}

// The one low-level change every edit goes through: it changes lines_, tells layout_ and offsets_
// which lines changed, refreshes the view, notifies accessibility and emits Edited. It returns the
// place right after the inserted text, records no undo and does not place the caret.
MemoView::Place MemoView::Replace(Place from, Place to, const QString& text) {
    // A screen reader hears what changed; without one nothing is copied for it.
    const bool accessible = QAccessible::isActive();
    const QString removed = accessible ? TextBetween(from, to) : QString();
    // The offset counts one character per break, as Text() does.
    const int offset = accessible ? int(Offset(from, 1)) : 0;
    const int removedLines = to.line - from.line + 1;
    // A change within one line keeps the line count, so only that line is laid out again and its
    // length updated; anything that removes or makes breaks splices whole lines.
    if (removedLines == 1 && !text.contains(u'\n')) {
        lines_[from.line].replace(from.column, to.column - from.column, text);
        layout_.LineEdited(from.line, from.column, to.column - from.column, int(text.size()));
        offsets_.Changed(from.line);
    } else {
        const int insertedLines = int(text.count(u'\n')) + 1;
        SpliceLines(lines_, from.line, from.column, to.line, to.column, text.split(u'\n'));
        layout_.LinesReplaced(from.line, removedLines, insertedLines);
        offsets_.Replaced(from.line, removedLines, insertedLines);
    }
    // Until the caller places the caret after the change, it must at least lie within the text.
    caret_ = Clamped(caret_);
    anchor_ = Clamped(anchor_);
    UpdateScrollBars();
    viewport()->update();
    if (accessible) {
        QAccessibleTextUpdateEvent event(this, offset, removed, text);
        QAccessible::updateAccessibility(&event);
    }
    // Listeners may call SetLines from here, which is why callers compare generation_ afterwards.
    emit Edited(from, to, text);
    return EndOf(from, text);
}

// The undoable edit. The ends are clamped and ordered and the line breaks normalised; an edit that
// would change nothing only moves the caret past the text. Otherwise the change is applied and
// recorded, merged into the last step when the same kind of typing or deleting goes on where it
// stopped, so one undo takes back a run of keystrokes.
void MemoView::Edit(Place from, Place to, const QString& text, StepKind kind) {
    from = Clamped(from);
    to = Clamped(to);
    if (to < from) std::swap(from, to);
    const QString inserted = Normalized(text);
    const QString removed = TextBetween(from, to);
    // Typing "a" over a selected "a" leaves the text and the history alone and puts the caret
    // after it.
    if (removed == inserted) {
        anchor_ = caret_ = EndOf(from, inserted);
        goalX_ = -1;
        CaretMoved();
        return;
    }
    const Place anchorBefore = anchor_, caretBefore = caret_;
    const int generation = generation_;
    const Place end = Replace(from, to, inserted);
    // Whoever heard of the change may have given the field a new text already.
    if (generation != generation_) return;

    // A new edit discards the redo tail.
    undo_.resize(std::size_t(undone_));
    bool merged = false;
    // Only a one-change step of the same kind merges, and only while mergeable_ holds, which every
    // caret move and every edit of kind Other clears.
    if (mergeable_ && kind != StepKind::Other && !undo_.empty() && undo_.back().kind == kind &&
        undo_.back().changes.size() == 1) {
        Change& last = undo_.back().changes.back();
        // Typing merges when it inserts without a break right where the last insertion ended: "ab"
        // inserted at {0, 3} ends at {0, 5}, so a "c" typed at {0, 5} makes it "abc".
        if (kind == StepKind::Typing && removed.isEmpty() && !inserted.contains(u'\n') && last.removed.isEmpty() &&
            EndOf(last.from, last.inserted) == from) {
            last.inserted += inserted;
            merged = true;
        } else if (kind == StepKind::Deleting && inserted.isEmpty() && last.inserted.isEmpty()) {
            if (to == last.from) {  // Backspace again
                last.from = from;
                // The newly removed text goes in front and the start moves back; backspacing "c"
                // and then "b" at the end of "abc" leaves one change that removed "bc" from column
                // 1.
                last.removed.prepend(removed);
                merged = true;
            } else if (from == last.from) {  // Delete again
                // Delete removes at the same place again, so its text follows what was removed
                // before.
                last.removed.append(removed);
                merged = true;
            }
        }
    }
    if (!merged) undo_.push_back(Step{{Change{from, removed, inserted}}, anchorBefore, caretBefore, kind});
    undone_ = int(undo_.size());

    anchor_ = caret_ = end;
    goalX_ = -1;
    // Typing and deleting may merge with the next edit; edits of kind Other never do.
    mergeable_ = kind != StepKind::Other;
    CaretMoved();
}

// Undo replays the changes in reverse, each replacing its inserted text (found by EndOf from its
// start) with the removed text, then restores the selection held before the step. Redo replays
// them forward and leaves the caret after the last insertion. A SetLines from an Edited listener
// stops the replay.
void MemoView::ApplyStep(const Step& step, bool undo) {
    const int generation = generation_;
    Place end = caret_;
    if (undo) {
        // Reverse order matters for steps with several changes, such as a moved text: later
        // changes were made on the text the earlier ones produced.
        for (auto it = step.changes.rbegin(); it != step.changes.rend(); ++it) {
            Replace(it->from, EndOf(it->from, it->inserted), it->removed);
            if (generation != generation_) return;
        }
        anchor_ = Clamped(step.anchorBefore);
        caret_ = Clamped(step.caretBefore);
    } else {
        for (const Change& change : step.changes) {
            end = Replace(change.from, EndOf(change.from, change.removed), change.inserted);
            if (generation != generation_) return;
        }
        anchor_ = caret_ = end;
    }
    goalX_ = -1;
    mergeable_ = false;
    CaretMoved();
}

void MemoView::Undo() {
    if (!CanUndo()) return;
    // undone_ counts the steps in effect. The step is copied because a listener's SetLines during
    // ApplyStep clears undo_.
    const Step step = undo_[std::size_t(--undone_)];
    ApplyStep(step, true);
}

void MemoView::Redo() {
    if (!CanRedo()) return;
    // Redo applies the first step past undone_ and counts it in again.
    const Step step = undo_[std::size_t(undone_++)];
    ApplyStep(step, false);
}

void MemoView::Copy() const {
    if (HasSelection()) QGuiApplication::clipboard()->setText(SelectedText());
}

void MemoView::Cut() {
    if (!HasSelection()) return;
    Copy();
    DeleteSelection();
}

// The clipboard text is inserted at the selection start, so it replaces the selection.
void MemoView::Paste() { InsertMime(QGuiApplication::clipboard()->mimeData(), SelectionStart()); }

void MemoView::DeleteSelection() {
    if (HasSelection()) Edit(SelectionStart(), SelectionEnd(), QString(), StepKind::Other);
}

void MemoView::SelectAll() {
    anchor_ = Place{};
    // The caret goes to the end of the last line; the selection is then offered as the primary
    // selection where the platform has one.
    caret_ = Place{int(lines_.size()) - 1, int(lines_.back().size())};
    goalX_ = -1;
    mergeable_ = false;
    CaretMoved();
    SetClipboardSelection();
}

void MemoView::InsertText(const QString& text) { Edit(SelectionStart(), SelectionEnd(), text, StepKind::Other); }

// A text from the clipboard or a drop goes over the selection when it is inserted where the
// selection begins, else at its own place.
void MemoView::InsertMime(const QMimeData* mime, Place at) {
    // Clipboard contents without text, an image for instance, insert nothing.
    if (!mime || !mime->hasText()) return;
    const QString text = mime->text();
    // A middle click elsewhere inserts at that place and leaves the selected text alone.
    if (at == SelectionStart())
        Edit(SelectionStart(), SelectionEnd(), text, StepKind::Other);
    else
        Edit(at, at, text, StepKind::Other);
}

// With select the anchor stays and the selection grows or shrinks. goalX_ is left alone so
// vertical moves keep their column; callers reset it where they need to.
void MemoView::MoveCaret(Place place, bool select) {
    caret_ = Clamped(place);
    if (!select) anchor_ = caret_;
    mergeable_ = false;
    CaretMoved();
}

// Every caret or selection change ends here: the blink restarts so the caret shows at once, the
// view scrolls to the caret, and screen readers get the selection or caret as offsets with
// one-character breaks.
void MemoView::CaretMoved() {
    ResetBlink();
    EnsureCaretVisible();
    viewport()->update();
    if (QAccessible::isActive()) {
        if (HasSelection()) {
            QAccessibleTextSelectionEvent event(this, int(Offset(SelectionStart(), 1)), int(Offset(SelectionEnd(), 1)));
            event.setCursorPosition(int(Offset(caret_, 1)));
            QAccessible::updateAccessibility(&event);
        } else {
            QAccessibleTextCursorEvent event(this, int(Offset(caret_, 1)));
            QAccessible::updateAccessibility(&event);
        }
    }
    emit SelectionMoved();
}

// ---- caret movement -------------------------------------------------------------------------

MemoView::Place MemoView::NextCharacter(Place place) const {
    const QString& text = lines_[place.line];
    const int n = int(text.size());
    // At a line end the next character is the start of the next line; at the end of the text the
    // place stays.
    if (place.column >= n) return place.line + 1 < lines_.size() ? Place{place.line + 1, 0} : place;
    int column = place.column + 1;
    // A surrogate pair is stepped over as one character.
    if (column < n && text[column].isLowSurrogate() && text[column - 1].isHighSurrogate()) ++column;
    // Accents and other marks go with the character before them.
    while (column < n && text[column].isMark()) ++column;
    return Place{place.line, column};
}

MemoView::Place MemoView::PreviousCharacter(Place place) const {
    // At column 0 it goes to the end of the previous line. Otherwise it steps back over low
    // surrogates and marks until a base character, so a letter with its accents is one step.
    if (place.column == 0) return place.line > 0 ? Place{place.line - 1, int(lines_[place.line - 1].size())} : place;
    const QString& text = lines_[place.line];
    int column = place.column - 1;
    while (column > 0 &&
           ((text[column].isLowSurrogate() && text[column - 1].isHighSurrogate()) || text[column].isMark()))
        --column;
    return Place{place.line, column};
}

// The start of the next word: over the rest of this word (or run of punctuation) and the
// spaces after it.
MemoView::Place MemoView::NextWord(Place place) const {
    const QString& text = lines_[place.line];
    const int n = int(text.size());
    // At a line end the next word begins on the next line.
    if (place.column >= n) return NextCharacter(place);
    int column = place.column;
    const CharClass kind = ClassOf(text[column]);
    // From a space only the spaces are skipped. In "foo, bar" from column 0 the caret stops at 3
    // before the comma, and from there at 5 before "bar".
    if (kind != CharClass::Space)
        while (column < n && ClassOf(text[column]) == kind) ++column;
    while (column < n && ClassOf(text[column]) == CharClass::Space) ++column;
    return Place{place.line, column};
}

MemoView::Place MemoView::PreviousWord(Place place) const {
    // At column 0 the previous word ends on the previous line.
    if (place.column == 0) return PreviousCharacter(place);
    const QString& text = lines_[place.line];
    int column = place.column;
    while (column > 0 && ClassOf(text[column - 1]) == CharClass::Space) --column;
    if (column == 0) return Place{place.line, 0};
    const CharClass kind = ClassOf(text[column - 1]);
    while (column > 0 && ClassOf(text[column - 1]) == kind) --column;
    return Place{place.line, column};
}

MemoView::Place MemoView::RowStartOf(Place place) {
    // Only the row within the caret's own line is used, so a line that does not wrap gives column
    // 0.
    return Place{place.line, layout_.RowStart(place.line, layout_.RowOfColumn(place.line, place.column))};
}

// The end of the row the caret is in. The end of a row that is not its line's last is where the
// next row begins, which is where the caret would show, so the caret stops before the row's
// last character (the space it broke at, mostly).
MemoView::Place MemoView::RowEndOf(Place place) {
    const int row = layout_.RowOfColumn(place.line, place.column);
    int column = layout_.RowEnd(place.line, row);
    if (row + 1 < layout_.RowsOf(place.line)) column = std::max(layout_.RowStart(place.line, row), column - 1);
    return Clamped(Place{place.line, column});
}

MemoView::Place MemoView::VerticalMove(Place place, int rows) {
    // goalX_ is the x the caret aims at across several rows. It is set on the first vertical move
    // and kept while the moves go on, so crossing a short line does not lose the column.
    if (goalX_ < 0) goalX_ = layout_.X(place.line, place.column);
    const int target = RowOfPlace(place) + rows;
    const int count = layout_.RowCount();
    // A page beyond either end goes to that end; a single row beyond it stays.
    if (target < 0) return std::abs(rows) > 1 ? Place{} : place;
    // The check on count keeps the line index valid even when the layout reports no rows.
    if (target >= count) return std::abs(rows) > 1 ? Place{count > 0 ? int(lines_.size()) - 1 : 0, int(lines_.back().size())} : place;
    const auto [line, row] = layout_.LineOfRow(target);
    // Rows are counted over the whole text, so a move can cross from one line's last row into the
    // next line.
    return Place{line, layout_.Column(line, row, goalX_)};
}

// Maps the standard move and select keys, through the table below, to a target place. Returns
// false for any other key, which EditKey then gets.
bool MemoView::MoveKey(QKeyEvent* event) {
    struct Move {
        QKeySequence::StandardKey key;
        bool select;
        int kind;  // 0 character, 1 word, 2 row end, 3 line end, 4 text end, 5 row, 6 page
        int direction;
    };
    static const Move moves[] = {
        {QKeySequence::MoveToNextChar, false, 0, 1},       {QKeySequence::MoveToPreviousChar, false, 0, -1},
        {QKeySequence::SelectNextChar, true, 0, 1},        {QKeySequence::SelectPreviousChar, true, 0, -1},
        {QKeySequence::MoveToNextWord, false, 1, 1},       {QKeySequence::MoveToPreviousWord, false, 1, -1},
        {QKeySequence::SelectNextWord, true, 1, 1},        {QKeySequence::SelectPreviousWord, true, 1, -1},
        {QKeySequence::MoveToEndOfLine, false, 2, 1},      {QKeySequence::MoveToStartOfLine, false, 2, -1},
        {QKeySequence::SelectEndOfLine, true, 2, 1},       {QKeySequence::SelectStartOfLine, true, 2, -1},
        {QKeySequence::MoveToEndOfBlock, false, 3, 1},     {QKeySequence::MoveToStartOfBlock, false, 3, -1},
        {QKeySequence::SelectEndOfBlock, true, 3, 1},      {QKeySequence::SelectStartOfBlock, true, 3, -1},
        {QKeySequence::MoveToEndOfDocument, false, 4, 1},  {QKeySequence::MoveToStartOfDocument, false, 4, -1},
        {QKeySequence::SelectEndOfDocument, true, 4, 1},   {QKeySequence::SelectStartOfDocument, true, 4, -1},
        {QKeySequence::MoveToNextLine, false, 5, 1},       {QKeySequence::MoveToPreviousLine, false, 5, -1},
        {QKeySequence::SelectNextLine, true, 5, 1},        {QKeySequence::SelectPreviousLine, true, 5, -1},
        {QKeySequence::MoveToNextPage, false, 6, 1},       {QKeySequence::MoveToPreviousPage, false, 6, -1},
        {QKeySequence::SelectNextPage, true, 6, 1},        {QKeySequence::SelectPreviousPage, true, 6, -1},
    };
    // The first matching entry wins.
    const auto found = std::find_if(std::begin(moves), std::end(moves), [event](const Move& m) { return event->matches(m.key); });
    if (found == std::end(moves)) return false;
    const Move& move = *found;
    Place target;
    switch (move.kind) {
    case 0:
        // Without Shift a selection collapses to the end the key points to.
        if (!move.select && HasSelection())
            target = move.direction > 0 ? SelectionEnd() : SelectionStart();
        else
            target = move.direction > 0 ? NextCharacter(caret_) : PreviousCharacter(caret_);
        break;
    case 1: target = move.direction > 0 ? NextWord(caret_) : PreviousWord(caret_); break;
    case 2: target = move.direction > 0 ? RowEndOf(caret_) : RowStartOf(caret_); break;
    case 3: target = Place{caret_.line, move.direction > 0 ? int(lines_[caret_.line].size()) : 0}; break;
    case 4:
        target = move.direction > 0 ? Place{int(lines_.size()) - 1, int(lines_.back().size())} : Place{};
        break;
    case 5: target = VerticalMove(caret_, move.direction); break;
    case 6: {
        // A page is the rows that fit in the view, at least one.
        const int page = std::max(1, VisibleRows());
        target = VerticalMove(caret_, move.direction * page);
        // The view turns the page with the caret.
        verticalScrollBar()->setValue(verticalScrollBar()->value() + move.direction * page);
        break;
    }
    }
    // Only row and page moves keep goalX_, so a run of vertical moves holds its column and every
    // other move starts afresh.
    if (move.kind < 5) goalX_ = -1;
    MoveCaret(target, move.select);
    return true;
}

// Text made only of printable characters. Tab, Escape and Ctrl combinations also produce text, but
// are not typed.
bool MemoView::IsTypedText(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty()) return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Ctrl with a key is a command; Ctrl with Alt is AltGr on some systems, which types.
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier)) return false;
    for (const char32_t c : text.toUcs4()) {
        if (c == 0x200C || c == 0x200D) continue;  // joiners shape the letters around them
        if (!QChar::isPrint(c)) return false;
    }
    return true;
}

// Commands are tried first and typed text last, so only a key that matches no command can type.
bool MemoView::EditKey(QKeyEvent* event) {
    if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
    } else if (event->matches(QKeySequence::Copy)) {
        Copy();
    } else if (event->matches(QKeySequence::Cut)) {
        Cut();
    } else if (event->matches(QKeySequence::Paste)) {
        Paste();
    } else if (event->matches(QKeySequence::Undo)) {
        Undo();
    } else if (event->matches(QKeySequence::Redo)) {
        Redo();
    } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
        // With a selection, the word and line deletions remove the selection instead.
        if (HasSelection())
            DeleteSelection();
        else
            Edit(PreviousWord(caret_), caret_, QString(), StepKind::Other);
    } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
        if (HasSelection())
            DeleteSelection();
        else
            Edit(caret_, NextWord(caret_), QString(), StepKind::Other);
    } else if (event->matches(QKeySequence::DeleteEndOfLine)) {
        if (HasSelection())
            DeleteSelection();
        else
            Edit(caret_, Place{caret_.line, int(lines_[caret_.line].size())}, QString(), StepKind::Other);
    } else if (event->matches(QKeySequence::InsertParagraphSeparator) ||
               event->matches(QKeySequence::InsertLineSeparator)) {
        Edit(SelectionStart(), SelectionEnd(), QStringLiteral("\n"), StepKind::Other);
    } else if (event->matches(QKeySequence::Delete)) {
        if (HasSelection())
            DeleteSelection();
        else
            Edit(caret_, NextCharacter(caret_), QString(), StepKind::Deleting);
    } else if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier)) {
        if (HasSelection()) {
            DeleteSelection();
        } else if (caret_ != Place{}) {
            // One character back, not a whole accented letter: the accent alone can be taken back.
            Place from = caret_;
            // At column 0 the break before the line is removed, joining it to the previous line.
            if (from.column == 0) {
                from = PreviousCharacter(from);
            } else {
                --from.column;
                const QString& text = lines_[from.line];
                if (from.column > 0 && text[from.column].isLowSurrogate() && text[from.column - 1].isHighSurrogate())
                    --from.column;
            }
            Edit(from, caret_, QString(), StepKind::Deleting);
        }
    } else if (IsTypedText(event)) {
        // Typing replaces the selection, and successive keys merge into one undo step.
        Edit(SelectionStart(), SelectionEnd(), event->text(), StepKind::Typing);
    } else {
        return false;
    }
    return true;
}

// An ignored key goes on to the parent, as for any widget.
void MemoView::keyPressEvent(QKeyEvent* event) {
    if (MoveKey(event) || EditKey(event)) {
        event->accept();
        return;
    }
    event->ignore();
}

// Accepting a ShortcutOverride makes Qt deliver the key to this field as a key press instead of
// firing a window shortcut. Plain or shifted keys below Key_Escape (the character keys), Backspace
// and the editing keys are claimed this way.
bool MemoView::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool typing = (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier) && key->key() < Qt::Key_Escape;
        if (typing || key->key() == Qt::Key_Backspace ||
            std::any_of(std::begin(kEditingKeys), std::end(kEditingKeys), [key](auto k) { return key->matches(k); })) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

// ---- input methods --------------------------------------------------------------------------

void MemoView::inputMethodEvent(QInputMethodEvent* event) {
    // A commit replaces the selection. Without a selection it replaces the range given relative to
    // the caret on its line, clamped to the line: with the caret at column 5, replacementStart -2
    // and replacementLength 2, columns 3 to 5 are replaced.
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        Place from = SelectionStart(), to = SelectionEnd();
        if (!HasSelection() && event->replacementLength() > 0) {
            from.column = std::clamp(caret_.column + event->replacementStart(), 0, int(lines_[caret_.line].size()));
            to = Place{from.line, std::clamp(from.column + event->replacementLength(), 0, int(lines_[caret_.line].size()))};
        }
        Edit(from, to, event->commitString(), StepKind::Typing);
    }
    // The preedit is only drawn; it enters lines_ only when committed.
    preedit_ = event->preeditString();
    preeditCursor_ = int(preedit_.size());
    for (const QInputMethodEvent::Attribute& attribute : event->attributes())
        if (attribute.type == QInputMethodEvent::Cursor) preeditCursor_ = attribute.start;
    viewport()->update();
    event->accept();
}

// Input methods see a window of at most 2000 characters of the caret's line, starting kAround
// before the caret, with positions relative to its start: a caret at column 1500 gives start 500
// and cursor position 1000.
QVariant MemoView::inputMethodQuery(Qt::InputMethodQuery query) const {
    // CaretRect is not const, hence the cast.
    auto* self = const_cast<MemoView*>(this);
    // Input methods read the text around the caret; a window of it does for a long line.
    constexpr int kAround = 1000;
    const QString& line = lines_[caret_.line];
    const int start = std::max(0, caret_.column - kAround);
    switch (query) {
    case Qt::ImEnabled: return true;
    case Qt::ImFont: return font();
    case Qt::ImCursorRectangle: return QRectF(self->CaretRect().translated(viewport()->pos()));
    case Qt::ImCursorPosition: return caret_.column - start;
    case Qt::ImAnchorPosition:
        // An anchor on another line is reported at the caret, that is, as no selection within the
        // surrounding text.
        return (anchor_.line == caret_.line ? std::clamp(anchor_.column, start, start + 2 * kAround) : caret_.column) - start;
    case Qt::ImSurroundingText: return line.mid(start, 2 * kAround);
    case Qt::ImCurrentSelection: return SelectedText().left(2 * kAround);
    case Qt::ImHints: return int(inputMethodHints());
    default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// ---- geometry and painting ------------------------------------------------------------------

int MemoView::VisibleRows() const {
    // At least one row, even when the viewport is shorter than a row.
    return std::max(1, int((viewport()->height() - Margin()) / layout_.RowHeight()));
}

void MemoView::UpdateWrapWidth() {
    // Without wrapping 0 is passed; with it, the room between the margins less the caret's width,
    // at least 1.
    layout_.SetWrapWidth(wordWrap_ ? std::max(1.0, viewport()->width() - 2 * Margin() - CaretWidth(this)) : 0);
}

void MemoView::UpdateScrollBars() {
    // Setting a range may show or hide a scroll bar, which resizes the viewport, which may wrap
    // the lines into another number of rows: the ranges are set again until they hold. (A
    // narrower viewport never wraps into fewer rows, so this settles.)
    if (updatingScrollBars_) {
        scrollBarsAgain_ = true;
        return;
    }
    updatingScrollBars_ = true;
    // At most four rounds, so the loop ends even if the bars keep changing.
    for (int round = 0; round < 4; ++round) {
        scrollBarsAgain_ = false;
        const int visible = VisibleRows();
        verticalScrollBar()->setPageStep(visible);
        verticalScrollBar()->setSingleStep(1);
        verticalScrollBar()->setRange(0, std::max(0, layout_.RowCount() - visible));
        if (!wordWrap_) {
            // The content width is the widest laid-out row plus both margins and the caret,
            // rounded up.
            const int width = int(std::ceil(layout_.Width() + 2 * Margin() + CaretWidth(this)));
            horizontalScrollBar()->setPageStep(viewport()->width());
            horizontalScrollBar()->setSingleStep(std::max(1, layout_.RowHeight()));
            horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
        }
        if (!scrollBarsAgain_) break;
    }
    updatingScrollBars_ = false;
}

int MemoView::RowOfPlace(Place place) {
    // Without wrapping each line is one row, so the column does not matter.
    return layout_.FirstRow(place.line) + (wordWrap_ ? layout_.RowOfColumn(place.line, place.column) : 0);
}

// The caret-sized rect of a place in viewport coordinates: rows counted from the first visible
// row, x from the left margin less the horizontal scroll.
QRect MemoView::PlaceRect(Place place) {
    const int row = RowOfPlace(place) - verticalScrollBar()->value();
    const double x = Margin() - horizontalScrollBar()->value() + layout_.X(place.line, place.column);
    return QRect(int(std::floor(x)), int(Margin()) + row * layout_.RowHeight(), CaretWidth(this), layout_.RowHeight());
}

QRect MemoView::CaretRect() { return PlaceRect(caret_); }

// The rect of the character at a place. At a line end, or at the end of the text, the width is a
// third of the row height, the same width paint gives a selected line break.
QRect MemoView::CharacterRect(Place place) {
    place = Clamped(place);
    QRect rect = PlaceRect(place);
    const Place next = NextCharacter(place);
    const double width = next.line == place.line && next.column > place.column
                             ? layout_.X(place.line, next.column) - layout_.X(place.line, place.column)
                             : layout_.RowHeight() / 3.0;
    rect.setWidth(std::max(1, int(std::ceil(width))));
    return rect;
}

// Points above or below the text fall into the first or last row, and layout_.Column finds the
// column nearest x within that row.
MemoView::Place MemoView::PlaceAtPoint(const QPointF& point) {
    const int count = layout_.RowCount();
    const int row = std::clamp(verticalScrollBar()->value() + int(std::floor((point.y() - Margin()) / layout_.RowHeight())), 0,
                               std::max(0, count - 1));
    const auto [line, rowInLine] = layout_.LineOfRow(row);
    const double x = point.x() - Margin() + horizontalScrollBar()->value();
    return Clamped(Place{line, layout_.Column(line, rowInLine, x)});
}

// Scrolls as little as needed: a row above the view becomes the top row, a row below it the bottom
// row; with 20 visible rows at value 0, row 25 sets the value to 6.
void MemoView::ScrollTo(Place place) {
    place = Clamped(place);
    QScrollBar* vertical = verticalScrollBar();
    const int row = RowOfPlace(place);
    const int visible = VisibleRows();
    if (row < vertical->value())
        vertical->setValue(row);
    else if (row >= vertical->value() + visible)
        vertical->setValue(row - visible + 1);
    if (!wordWrap_) {
        QScrollBar* horizontal = horizontalScrollBar();
        const double x = layout_.X(place.line, place.column);
        const double room = viewport()->width() - 2 * Margin() - CaretWidth(this);
        // Without wrapping the horizontal bar also scrolls just far enough to show x within the
        // room between the margins.
        if (x < horizontal->value())
            horizontal->setValue(int(std::floor(x)));
        else if (x > horizontal->value() + room)
            horizontal->setValue(int(std::ceil(x - room)));
    }
}

// Paints only the rows that meet the exposed rectangle, and within them only the pieces that
// layout_ returns for that x range. Each piece is drawn with its share of the selection, and the
// piece holding the caret is drawn with the preedit spliced in while one is being composed.
void MemoView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QPalette::ColorGroup group =
        !isEnabled() ? QPalette::Disabled : (isActiveWindow() ? QPalette::Active : QPalette::Inactive);
    const QPalette& colours = palette();
    painter.setPen(colours.color(group, QPalette::Text));
    QTextCharFormat selected;
    selected.setBackground(colours.brush(group, QPalette::Highlight));
    selected.setForeground(colours.brush(group, QPalette::HighlightedText));

    const QRect area = event->rect();
    const int height = layout_.RowHeight();
    const double left = Margin() - horizontalScrollBar()->value();
    const double x0 = area.left() - left, x1 = area.right() + 1 - left;
    const int count = layout_.RowCount();
    const Place from = SelectionStart(), to = SelectionEnd();
    // While a preedit shows, the caret is drawn whatever the blink phase.
    const bool showCaret = hasFocus() && (caretShown_ || !preedit_.isEmpty());
    const MemoLayout::Piece caretPiece = layout_.PieceAt(caret_.line, caret_.column);
    const int caretWidth = CaretWidth(this);

    int y = int(Margin());
    for (int row = verticalScrollBar()->value(); row < count && y <= area.bottom(); ++row, y += height) {
        // Rows above the exposed area are skipped without being laid out.
        if (y + height <= area.top()) continue;
        const auto [line, rowInLine] = layout_.LineOfRow(row);
        const int length = int(lines_[line].size());
        for (const MemoLayout::Piece& piece : layout_.PiecesOf(line, rowInLine, x0, x1)) {
            QList<QTextLayout::FormatRange> selections;
            if (from != to && from.line <= line && line <= to.line) {
                const int a = std::max(piece.start, from.line == line ? from.column : 0);
                const int b = std::min(piece.end, to.line == line ? to.column : length);
                // Format ranges are relative to the piece's start.
                if (a < b) selections.append({a - piece.start, b - a, selected});
            }
            const bool caretHere = piece == caretPiece;
            std::unique_ptr<QTextLayout> composed;
            QTextLayout* laid = &layout_.Laid(piece);
            if (caretHere && !preedit_.isEmpty()) {
                composed = layout_.LaidWithPreedit(piece, caret_.column, preedit_);
                laid = composed.get();
            }
            laid->draw(&painter, QPointF(left, y), selections);
            // A selected line break shows as a little selection after the line's end.
            if (piece.end == length && rowInLine + 1 == layout_.RowsOf(line) && line < to.line && line >= from.line) {
                const double end = left + piece.x + laid->lineAt(0).cursorToX(piece.end - piece.start);
                painter.fillRect(QRectF(end, y, height / 3.0, height), selected.background());
            }
            if (caretHere && showCaret) {
                // Inside a preedit the caret sits at the preedit's own cursor.
                const int at = caret_.column - piece.start + (preedit_.isEmpty() ? 0 : preeditCursor_);
                laid->drawCursor(&painter, QPointF(left, y), at, caretWidth);
            }
        }
    }
    // The drop marker is a caret-sized bar in the text colour, at the place a drop would insert.
    if (dropping_) painter.fillRect(PlaceRect(dropPlace_), colours.color(group, QPalette::Text));
}

void MemoView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Wrapped at another width, the text keeps its first row in sight at the top, and a caret
    // in sight stays in sight (a scroll bar that appears after a paste narrows the rows).
    const int first = verticalScrollBar()->value();
    const bool caretInSight = RowOfPlace(caret_) >= first && RowOfPlace(caret_) < first + VisibleRows();
    // The first visible row becomes a place before wrapping again, since row numbers change with
    // the width.
    const auto [line, row] = layout_.LineOfRow(std::min(first, std::max(0, layout_.RowCount() - 1)));
    const Place top{line, layout_.RowStart(line, row)};
    const bool wrapped = layout_.Wraps();
    UpdateWrapWidth();
    UpdateScrollBars();
    // The top place is brought back only when the layout wrapped before the resize.
    if (wrapped) {
        verticalScrollBar()->setValue(RowOfPlace(top));
        if (caretInSight) EnsureCaretVisible();
    }
}

// Painting reads the scroll bar values itself, so a scroll needs only a repaint, not a moved
// viewport.
void MemoView::scrollContentsBy(int, int) { viewport()->update(); }

void MemoView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // Only a font change needs a new layout; every change is repainted, since enabling or palette
    // changes alter the colours.
    if (event->type() == QEvent::FontChange) {
        layout_.SetFont(font());
        UpdateWrapWidth();
        UpdateScrollBars();
    }
    viewport()->update();
}

void MemoView::ResetBlink() {
    caretShown_ = true;
    // Each blink phase lasts half the flash time; a flash time of zero, or no focus, leaves the
    // timer stopped and the caret steady.
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && flash > 0)
        blink_.start(flash / 2, this);
    else
        blink_.stop();
}

void MemoView::timerEvent(QTimerEvent* event) {
    if (event->timerId() == blink_.timerId()) {
        caretShown_ = !caretShown_;
        viewport()->update();
    } else if (event->timerId() == autoScroll_.timerId()) {
        // Selecting beyond the edge scrolls that way, a row at a time.
        const QRect inside = viewport()->rect();
        if (lastMouse_.y() < inside.top())
            verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        else if (lastMouse_.y() > inside.bottom())
            verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        if (lastMouse_.x() < inside.left())
            horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        else if (lastMouse_.x() > inside.right())
            horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        // After each step the caret follows the last mouse position, so the selection grows with
        // the scroll.
        MoveCaret(PlaceAtPoint(lastMouse_), true);
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

void MemoView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    ResetBlink();
    viewport()->update();
}

void MemoView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    blink_.stop();
    // Without focus the caret is hidden at once, not at the next blink.
    caretShown_ = false;
    viewport()->update();
}

// ---- mouse, menu, drag and drop --------------------------------------------------------------

void MemoView::SetClipboardSelection() const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Only where the platform has a primary selection, as X11 does, and only with something
    // selected.
    if (HasSelection() && clipboard->supportsSelection()) clipboard->setText(SelectedText(), QClipboard::Selection);
}

// Selects the run of one class around the place: a word, spaces or punctuation. At a line end the
// character before is used, so in "foo bar" column 7 selects "bar"; an empty line selects nothing.
void MemoView::SelectWordAt(Place place) {
    const QString& text = lines_[place.line];
    const int n = int(text.size());
    if (n == 0) return;
    int start = std::min(place.column, n - 1);
    const CharClass kind = ClassOf(text[start]);
    int end = start;
    while (start > 0 && ClassOf(text[start - 1]) == kind) --start;
    while (end < n && ClassOf(text[end]) == kind) ++end;
    anchor_ = Place{place.line, start};
    caret_ = Clamped(Place{place.line, end});
    goalX_ = -1;
    mergeable_ = false;
    CaretMoved();
}

void MemoView::mousePressEvent(QMouseEvent* event) {
    const Place place = PlaceAtPoint(event->position());
    if (event->button() == Qt::LeftButton) {
        // A press counts as another click when it comes within the double-click interval and the
        // drag distance of the last press.
        const bool again = lastClick_.isValid() && lastClick_.elapsed() < QApplication::doubleClickInterval() &&
                           (event->pos() - pressAt_).manhattanLength() < QApplication::startDragDistance();
        pressAt_ = event->pos();
        if (clicks_ == 2 && again) {
            // A third click selects the line.
            clicks_ = 3;
            anchor_ = Place{place.line, 0};
            caret_ = Place{place.line, int(lines_[place.line].size())};
            goalX_ = -1;
            mergeable_ = false;
            CaretMoved();
            SetClipboardSelection();
            return;
        }
        clicks_ = 1;
        lastClick_.start();
        // A plain press inside the selection only arms a drag, which the next move or the release
        // decides.
        if (!(event->modifiers() & Qt::ShiftModifier) && HasSelection() && SelectionStart() <= place &&
            place < SelectionEnd()) {
            mayDrag_ = true;
            return;
        }
        goalX_ = -1;
        // With Shift the anchor stays and the selection extends to the press.
        MoveCaret(place, event->modifiers() & Qt::ShiftModifier);
        selecting_ = true;
        lastMouse_ = event->pos();
    } else if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        goalX_ = -1;
        MoveCaret(place, false);
        InsertMime(QGuiApplication::clipboard()->mimeData(QClipboard::Selection), place);
    }
    event->accept();
}

void MemoView::mouseMoveEvent(QMouseEvent* event) {
    if (mayDrag_) {
        // Only a move of at least the drag distance starts a drag; a smaller one is ignored.
        if ((event->pos() - pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
            mayDrag_ = false;
            StartDrag();
        }
        return;
    }
    if (!selecting_ || !(event->buttons() & Qt::LeftButton)) return;
    lastMouse_ = event->pos();
    MoveCaret(PlaceAtPoint(event->position()), true);
    // While the pointer is outside the viewport during a selection, the timer scrolls and extends
    // every 50 ms.
    if (viewport()->rect().contains(event->pos()))
        autoScroll_.stop();
    else
        autoScroll_.start(50, this);
}

void MemoView::mouseReleaseEvent(QMouseEvent* event) {
    if (mayDrag_) {
        // A click into the selection without dragging puts the caret there.
        mayDrag_ = false;
        goalX_ = -1;
        MoveCaret(PlaceAtPoint(event->position()), false);
    }
    // A selection made by dragging goes to the primary selection.
    if (selecting_) SetClipboardSelection();
    selecting_ = false;
    autoScroll_.stop();
}

// Qt delivers the second press as this event. Setting clicks_ to 2 and restarting the timer makes
// a quick further press the triple click.
void MemoView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    SelectWordAt(PlaceAtPoint(event->position()));
    SetClipboardSelection();
    clicks_ = 2;
    lastClick_.start();
    pressAt_ = event->pos();
    selecting_ = false;
    mayDrag_ = false;
}

// A new menu is built each time, with entries enabled by the current state; the object names let a
// MenuAboutToShow listener find them.
QMenu* MemoView::StandardContextMenu(const QPoint&) {
    auto* menu = new QMenu(this);
    const auto add = [this, menu](const QString& text, QKeySequence::StandardKey key, bool enabled, const char* name,
                                  void (MemoView::*command)()) {
        const QKeySequence keys(key);
        // An entry without a key, such as Delete, shows no shortcut text.
        QAction* action = menu->addAction(keys.isEmpty() ? text : text + u'\t' + keys.toString(QKeySequence::NativeText));
        action->setObjectName(QLatin1String(name));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, command);
    };
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    const bool empty = lines_.size() == 1 && lines_.front().isEmpty();
    add(QStringLiteral("&Undo"), QKeySequence::Undo, CanUndo(), "edit-undo", &MemoView::Undo);
    add(QStringLiteral("&Redo"), QKeySequence::Redo, CanRedo(), "edit-redo", &MemoView::Redo);
    menu->addSeparator();
    add(QStringLiteral("Cu&t"), QKeySequence::Cut, HasSelection(), "edit-cut", &MemoView::Cut);
    // Copy is const, so it cannot go through add, which takes a non-const member function.
    QAction* copy = menu->addAction(QStringLiteral("&Copy") + u'\t' +
                                    QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText));
    copy->setObjectName(QStringLiteral("edit-copy"));
    copy->setEnabled(HasSelection());
    connect(copy, &QAction::triggered, this, [this] { Copy(); });
    add(QStringLiteral("&Paste"), QKeySequence::Paste, clipboard && clipboard->hasText(), "edit-paste", &MemoView::Paste);
    add(QStringLiteral("Delete"), QKeySequence::UnknownKey, HasSelection(), "edit-delete", &MemoView::DeleteSelection);
    menu->addSeparator();
    add(QStringLiteral("Select All"), QKeySequence::SelectAll, !empty, "select-all", &MemoView::SelectAll);
    return menu;
}

void MemoView::contextMenuEvent(QContextMenuEvent* event) {
    // From the keyboard the menu opens at the caret; a click brings viewport coordinates.
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? CaretRect().bottomLeft() : event->pos();
    QMenu* menu = StandardContextMenu(at);
    // The menu deletes itself once closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Listeners may add to the menu before it shows.
    emit MenuAboutToShow(menu);
    menu->popup(viewport()->mapToGlobal(at));
}

// exec runs a nested loop until the drop ends. The selection's ends and generation_ are taken
// before it, because the drop may edit or reload the text meanwhile.
void MemoView::StartDrag() {
    auto* mime = new QMimeData;
    mime->setText(SelectedText());
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    const Place from = SelectionStart(), to = SelectionEnd();
    const int generation = generation_;
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    // A text moved into another widget leaves this one; moved within this one, the drop did both.
    if (action == Qt::MoveAction && drag->target() != viewport() && generation == generation_)
        Edit(from, to, QString(), StepKind::Other);
}

void MemoView::dragEnterEvent(QDragEnterEvent* event) {
    // Only text drags are taken; others, such as files, are left to the watchers of this field.
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    dropping_ = true;
    dropPlace_ = PlaceAtPoint(event->position());
    event->acceptProposedAction();
    viewport()->update();
}

void MemoView::dragMoveEvent(QDragMoveEvent* event) {
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    dropPlace_ = PlaceAtPoint(event->position());
    event->acceptProposedAction();
    viewport()->update();
}

// The marker goes away when the drag leaves.
void MemoView::dragLeaveEvent(QDragLeaveEvent*) {
    dropping_ = false;
    viewport()->update();
}

// A move within the field deletes the source first, moves the target to allow for the removed
// text, inserts, and folds both changes into one undo step.
void MemoView::dropEvent(QDropEvent* event) {
    dropping_ = false;
    viewport()->update();
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    const Place at = PlaceAtPoint(event->position());
    const QString text = Normalized(event->mimeData()->text());
    const Place from = SelectionStart(), to = SelectionEnd();
    const bool move = event->source() == this && event->dropAction() == Qt::MoveAction;
    if (move && from <= at && at <= to) {
        // Onto itself: nothing moves.
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
        return;
    }
    const int generation = generation_;
    Place target = at;
    if (move) {
        // Out of its old place first, one undo step for both.
        Edit(from, to, QString(), StepKind::Other);
        if (generation != generation_) return;
        // Only a target after the removed range moves. On the line where the removal ends, it
        // shifts left by the removed columns onto the start line; on later lines it moves up by
        // the lines removed. Removing {0, 2} to {0, 5} and dropping at {0, 8} inserts at {0, 5}.
        if (at > to) {
            if (at.line == to.line)
                target = Place{from.line, from.column + at.column - to.column};
            else
                target.line -= to.line - from.line;
        }
    }
    Edit(target, target, text, StepKind::Other);
    if (generation != generation_) return;
    // The two steps are folded only when both are the newest; undone_ equal to the size means
    // there is no redo tail.
    if (move && undo_.size() >= 2 && undone_ == int(undo_.size())) {
        Step& first = undo_[undo_.size() - 2];
        first.changes.push_back(undo_.back().changes.front());
        undo_.pop_back();
        undone_ = int(undo_.size());
    }
    // The dropped text stays selected.
    anchor_ = target;
    CaretMoved();
    event->setDropAction(move ? Qt::MoveAction : event->proposedAction());
    event->accept();
    // The field takes the focus, so the selected text shows as active.
    setFocus(Qt::MouseFocusReason);
}
