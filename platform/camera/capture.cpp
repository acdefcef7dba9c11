/*
 * Picks the capture service: the installed factory while one is set, otherwise a new
 * QtCaptureService. The factory is a single process-wide static.
 */
#include "platform/camera/capture.h"

#include "platform/camera/qtcapture.h"

namespace camera {

namespace {

ServiceFactory& factory() {
    static ServiceFactory installed;
    return installed;
}

} // namespace

std::unique_ptr<CaptureService> createService() {
    if (factory()) return factory()();
    return std::make_unique<QtCaptureService>();
}

void setServiceFactory(ServiceFactory factory_) {
    factory() = std::move(factory_);
}

} // namespace camera
