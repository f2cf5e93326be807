/*
 * Sorts a drag of a single local file by its content before the watched widget sees it. A document
 * is sent to the window again, as a new drop or drag-move event at the same screen point, and the
 * window's verdict is copied back onto the original event. Any other file is accepted as a copy
 * and handed to the import callback after the drop has returned. Drags that are not exactly one
 * existing local file fall through to the widget's own handlers. The filter is a child of the
 * target, so it lives as long as the widget it watches.
 */
#include "DataFileDrop.h"

#include "records/DataFile.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

namespace {

// The one local file a drag carries, or nothing.
QString DraggedFile(const QMimeData* mime) {
    // Several URLs, a remote URL, or a path that is a directory or does not exist all give an
    // empty string, which the filter reads as "not my drag".
    if (!mime || !mime->hasUrls()) return QString();
    const QList<QUrl> urls = mime->urls();
    if (urls.size() != 1 || !urls[0].isLocalFile()) return QString();
    const QString file = urls[0].toLocalFile();
    return QFileInfo(file).isFile() ? file : QString();
}

bool IsDocument(const QString& fileName) {
    // A file that cannot be opened is not a document, so it goes the data-file way and reaches the
    // import callback.
    QFile file(fileName);
    // The first character that is not blank decides; a few kilobytes hold it in any real file.
    return file.open(QIODevice::ReadOnly) && LooksLikeDocument(file.read(4096));
}

}  // namespace

DataFileDrop::DataFileDrop(QWidget* target, QWidget* window, std::function<void(const QString&)> importFile)
    : QObject(target), target_(target), window_(window), importFile_(std::move(importFile)) {
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

bool DataFileDrop::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Only the three drag steps on the watched widget are handled; DragLeave and every other event
    // pass on untouched.
    if (watched != target_ || (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop))
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    const QString file = DraggedFile(drop->mimeData());
    // Returning false leaves the event to the target, just as for a text drag.
    if (file.isEmpty()) return false;

    if (IsDocument(file)) {
        // The window decides about documents; where it takes no drops, neither does the field.
        if (!window_->acceptDrops()) {
            drop->ignore();
            return true;
        }
        // The point is carried through screen coordinates into the window's own coordinates, where
        // a drop on the window itself would report it.
        const QPointF at = window_->mapFromGlobal(target_->mapToGlobal(drop->position()));
        if (type == QEvent::Drop) {
            // For a drop, the window's accept and chosen action are copied back so the drag source
            // learns the outcome.
            QDropEvent forwarded(at, drop->possibleActions(), drop->mimeData(), drop->buttons(), drop->modifiers());
            QCoreApplication::sendEvent(window_, &forwarded);
            drop->setDropAction(forwarded.dropAction());
            drop->setAccepted(forwarded.isAccepted());
        } else {
            // DragEnter and DragMove both go as a QDragMoveEvent that keeps the original type, so
            // the window sees the step it expects.
            QDragMoveEvent forwarded(at.toPoint(), drop->possibleActions(), drop->mimeData(), drop->buttons(),
                                     drop->modifiers(), type);
            QCoreApplication::sendEvent(window_, &forwarded);
            drop->setDropAction(forwarded.dropAction());
            drop->setAccepted(forwarded.isAccepted());
        }
        return true;
    }

    // While a data file hovers it is always accepted as a copy, so the cursor promises the import.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    // Deferred to the event loop so the import runs after the drag session ends; the file name is
    // captured by value, and with this as the context object the call is dropped if the filter is
    // gone.
    if (type == QEvent::Drop) QTimer::singleShot(0, this, [this, file] { importFile_(file); });
    return true;
}
