#include "tools/forcedwrites.h"

#include "platform/fb/fb.h"
#include "platform/text/cp1254.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <vector>

using namespace Firebird;

void setForcedWrites(const QString& path, bool on) {
    // The fb layer's attachments take no such option, so this one attach is made by hand.
    IMaster* master = fb_get_master_interface();
    IStatus* status = master->getStatus();
    ThrowStatusWrapper st(status);
    IProvider* provider = master->getDispatcher();
    IXpbBuilder* dpb = nullptr;
    try {
        const auto file = cp1254::encode(path);
        if (!file) throw fb::Error(cp1254::refusalMessage(path));
        dpb = master->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
        dpb->insertInt(&st, isc_dpb_force_write, on ? 1 : 0);
        IAttachment* att =
            provider->attachDatabase(&st, file->constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
        att->detach(&st);
    } catch (const FbException& e) {
        char text[1024] = {};
        master->getUtilInterface()->formatStatus(text, sizeof text - 1, e.getStatus());
        if (dpb) dpb->dispose();
        provider->release();
        status->dispose();
        throw fb::Error(cp1254::decode(QByteArrayView(text)).trimmed());
    } catch (...) {
        if (dpb) dpb->dispose();
        provider->release();
        status->dispose();
        throw;
    }
    dpb->dispose();
    provider->release();
    status->dispose();
}
