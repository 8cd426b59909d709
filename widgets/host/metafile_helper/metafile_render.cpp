/*
 * Turns metafile bytes into PNG bytes through one libwmf session per call. The order matters: the
 * scan finds the bounding box, the display size follows from it, and only a size within maxSide is
 * handed to the gd device and played. While it plays, the device passes its PNG output to a
 * callback that appends to the caller's string.
 */
#include "widgets/host/metafile_helper/metafile_render.h"

#include <libwmf/api.h>
#include <libwmf/gd.h>

#include <cstring>
#include <vector>

namespace {

int collect(void* context, char* buffer, int length) {
    static_cast<std::string*>(context)->append(buffer, static_cast<std::size_t>(length));
    return length;
}

// One libwmf session, destroyed on every way out. libwmf maps its default font when it scans a
// metafile, even one without text, so it needs its font set in its default font folder
// (Debian's fonts-urw-base35); without it every metafile is refused.
class Session {
public:
    Session() {
        wmfAPI_Options options;
        std::memset(&options, 0, sizeof options);
        options.function = wmf_gd_function;
        const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_DEBUG |
                                    WMF_OPT_NO_ERROR;
        if (wmf_api_create(&api_, flags, &options) != wmf_E_None) {
            // A failed create can still leave an object behind; it is freed here and the pointer
            // cleared, so the destructor does nothing and api() returns null.
            if (api_) wmf_api_destroy(api_);
            api_ = nullptr;
        }
    }
    ~Session() {
        if (!api_) return;
        if (open_) wmf_mem_close(api_);
        wmf_api_destroy(api_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    wmfAPI* api() const { return api_; }
    // Reads api_->err too, so an error recorded in the session counts even when the call returned
    // none. Needs a non-null api_.
    bool ok(wmf_error_t result) const { return result == wmf_E_None && api_->err == wmf_E_None; }
    bool open(unsigned char* data, std::size_t size) {
        open_ = ok(wmf_mem_open(api_, data, static_cast<long>(size)));
        return open_;
    }

private:
    wmfAPI* api_ = nullptr;
    bool open_ = false;
};

}  // namespace

bool renderMetafilePng(const unsigned char* source, std::size_t size, unsigned maxSide, std::string& png) {
    png.clear();
    std::vector<unsigned char> data(source, source + size);  // libwmf reads through a non-const pointer
    // Declared after data so that it is destroyed first: the session closes its memory stream
    // while the buffer still exists.
    Session session;
    if (!session.api()) return false;
    wmf_gd_t* device = WMF_GD_GetData(session.api());
    if (!(device->flags & WMF_GD_SUPPORTS_PNG)) return false;
    if (!session.open(data.data(), data.size())) return false;

    wmfD_Rect bbox;
    if (!session.ok(wmf_scan(session.api(), 0, &bbox))) return false;
    unsigned width = 0;
    unsigned height = 0;
    if (!session.ok(wmf_display_size(session.api(), &width, &height, 96, 96))) return false;
    // With maxSide 4096, a width of 4096 passes and 4097 is refused, before anything is drawn.
    if (width == 0 || height == 0 || width > maxSide || height > maxSide) return false;

    device->type = wmf_gd_png;
    device->flags |= WMF_GD_OUTPUT_MEMORY | WMF_GD_OWN_BUFFER;
    device->sink.context = &png;
    device->sink.function = collect;
    device->bbox = bbox;
    device->width = width;
    device->height = height;
    // On false, png may hold part of a picture.
    return session.ok(wmf_play(session.api(), 0, &bbox)) && !png.empty();
}
