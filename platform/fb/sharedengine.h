#pragma once

#include <QString>

namespace fb {

// Several processes of one machine may open the same database files through the embedded
// engine only when every one of them runs the engine in its multi-process mode and shares one
// lock folder; the default mode locks a file to the first process. This sets that up for the
// process: a private configuration folder (found by the engine through FIREBIRD) that selects
// the multi-process mode and holds copies of the character set library and the message file,
// and the lock folder every process of the machine uses on these files (FIREBIRD_LOCK). Call it
// before the first database call.
//
// The configuration folder decides which libraries the engine loads, so it is never one another
// user could have made first: by default it is $XDG_RUNTIME_DIR/saklamo-firebird where that
// runtime folder is the user's own and closed to others, or else a new folder made for this
// process alone (mkdtemp, removed when the process ends). It must belong to this user, be a real
// folder (not a link) and be writable by no one else.
//
// The lock folder is the package's (kPackageLockFolder: root and the group saklamo, not writable
// by others, made at boot) when it is there; a development run without the package keeps a
// folder of its user (/tmp/saklamo-locks-<uid>, mode 0700). Whatever the folder, it is checked
// the same way before use: a real folder, owned by root or by this user, writable by no one
// outside its group. Two processes on one file must never use different lock folders, which is
// why the choice depends on nothing of the process's environment but FIREBIRD_LOCK itself.
//
// A configuration the environment already names (FIREBIRD or FIREBIRD_LOCK set) is respected and
// left alone. Throws fb::Error, with a Turkish message, when a folder cannot be prepared or
// fails its check; no file of such a folder is used then.
struct SharedEngineFolders {
    QString configuration; // empty: $XDG_RUNTIME_DIR/saklamo-firebird or a new private folder
    QString locks;         // empty: lockFolderFor(kPackageLockFolder)
};
void useSharedEmbeddedEngine(const SharedEngineFolders& folders = {});

// The lock folder the package makes for the counter's group.
inline const QString kPackageLockFolder = QStringLiteral("/run/saklamo");

// The lock folder this process uses when none is given: `packageFolder` when it exists (even
// when it then fails its check: falling back to another folder would split the processes of
// one file between two lock folders), else the user's own /tmp/saklamo-locks-<uid>.
QString lockFolderFor(const QString& packageFolder);

// The engine's own installation folder (where intl/ and firebird.msg lie), found beside the
// client library; empty when not found.
QString engineInstallFolder();

} // namespace fb
