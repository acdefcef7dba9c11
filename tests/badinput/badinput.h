#pragma once

// What the bad-input tests share: reading and writing whole files, ending a window visit with
// a button, and a small disk mounted over a folder.

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>

#include <sys/mount.h>

namespace badinput {

inline QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// Replaces the file with `bytes`; false when it could not be written.
inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile::remove(path);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Clicks `button` of `window` and waits until the window has freed itself.
inline bool finishWith(QDialog* window, QAbstractButton* button) {
    QPointer<QDialog> alive(window);
    QTest::mouseClick(button, Qt::LeftButton);
    return QTest::qWaitFor([&] { return alive.isNull(); }, 2000);
}

// A tmpfs of a few kilobytes mounted over `folder` (made when missing) while it lives; full
// disks and read-only disks that root feels as well. Mounting needs root: isMounted() says
// whether it worked.
class SmallDisk {
public:
    SmallDisk(const QString& folder, int kilobytes, bool readOnly = false)
        : m_folder(QFile::encodeName(folder)) {
        QDir().mkpath(folder);
        const QByteArray size = "size=" + QByteArray::number(kilobytes) + 'k';
        m_mounted =
            ::mount("tmpfs", m_folder.constData(), "tmpfs", readOnly ? MS_RDONLY : 0, size.constData()) == 0;
    }
    ~SmallDisk() {
        if (m_mounted) ::umount(m_folder.constData());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool isMounted() const { return m_mounted; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

} // namespace badinput
