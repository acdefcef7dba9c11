#pragma once

#include <QString>

namespace fb {

// Several processes of one machine may open the same database files through the embedded
// engine only when every one of them runs the engine in its multi-process mode and shares one
// lock folder; the default mode locks a file to the first process. This sets that up for the
// process: a private configuration folder (found by the engine through FIREBIRD) that selects
// the multi-process mode and holds copies of the character set library and the message file,
// and the one lock folder of the machine (FIREBIRD_LOCK). Call it before the first database call.
//
// A configuration the environment already names (FIREBIRD or FIREBIRD_LOCK set) is respected and
// left alone. Throws fb::Error when the folders cannot be prepared.
struct SharedEngineFolders {
    QString configuration; // empty: a folder of this user under the temporary folder
    QString locks;         // empty: the machine's one lock folder under the temporary folder
};
void useSharedEmbeddedEngine(const SharedEngineFolders& folders = {});

// The engine's own installation folder (where intl/ and firebird.msg lie), found beside the
// client library; empty when not found.
QString engineInstallFolder();

} // namespace fb
