#include "outside/host/metafile_picture.h"

#include "values/failure.h"

#include <libwmf/api.h>
#include <libwmf/gd.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr qsizetype kPlaceableHeaderBytes = 22;
constexpr qsizetype kMetaHeaderBytes = 18;
constexpr unsigned kMaxSide = 4096;  // pixels; beyond this a key picture is surely corrupt

uint16_t word(const QByteArray& d, qsizetype at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(d[at]) | (static_cast<uint8_t>(d[at + 1]) << 8));
}
uint32_t dword(const QByteArray& d, qsizetype at) { return word(d, at) | (uint32_t(word(d, at + 2)) << 16); }

// Walks the header and every record, so that libwmf only ever plays a file whose records all
// lie inside the data and that ends with the end record.
void checkStructure(const QByteArray& d) {
    qsizetype at = 0;
    if (d.size() >= 4 && dword(d, 0) == kPlaceableKey) at = kPlaceableHeaderBytes;
    if (d.size() < at + kMetaHeaderBytes) throw Failure::invalidPicture();
    const uint16_t type = word(d, at);
    const uint16_t headerWords = word(d, at + 2);
    if ((type != 1 && type != 2) || headerWords != 9) throw Failure::invalidPicture();
    at += kMetaHeaderBytes;
    while (true) {
        if (d.size() - at < 6) throw Failure::invalidPicture();
        const uint32_t words = dword(d, at);
        const uint16_t function = word(d, at + 4);
        if (words < 3 || static_cast<qint64>(words) * 2 > d.size() - at) throw Failure::invalidPicture();
        at += static_cast<qsizetype>(words) * 2;
        if (function == 0) return;  // the end record
    }
}

int collect(void* context, char* buffer, int length) {
    static_cast<QByteArray*>(context)->append(buffer, length);
    return length;
}

// One libwmf session, destroyed on every way out. libwmf maps its default font when it scans a
// metafile, even one without text, so it needs its font set in its default font folder
// (Debian's fonts-urw-base35); without it every metafile is refused as an invalid picture.
class Session {
public:
    Session() {
        wmfAPI_Options options;
        std::memset(&options, 0, sizeof options);
        options.function = wmf_gd_function;
        const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_DEBUG |
                                    WMF_OPT_NO_ERROR;
        if (wmf_api_create(&api_, flags, &options) != wmf_E_None) {
            if (api_) wmf_api_destroy(api_);
            api_ = nullptr;
            throw Failure::invalidPicture();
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
    void check(wmf_error_t result) const {
        if (result != wmf_E_None || api_->err != wmf_E_None) throw Failure::invalidPicture();
    }
    void open(QByteArray& data) {
        check(wmf_mem_open(api_, reinterpret_cast<unsigned char*>(data.data()), data.size()));
        open_ = true;
    }

private:
    wmfAPI* api_ = nullptr;
    bool open_ = false;
};

}  // namespace

QImage renderMetafile(const QByteArray& source) {
    checkStructure(source);
    QByteArray data = source;  // libwmf reads through a non-const pointer
    Session session;
    wmf_gd_t* device = WMF_GD_GetData(session.api());
    if (!(device->flags & WMF_GD_SUPPORTS_PNG)) throw Failure::invalidPicture();
    session.open(data);

    wmfD_Rect bbox;
    session.check(wmf_scan(session.api(), 0, &bbox));
    unsigned width = 0;
    unsigned height = 0;
    session.check(wmf_display_size(session.api(), &width, &height, 96, 96));
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) throw Failure::invalidPicture();

    QByteArray png;
    device->type = wmf_gd_png;
    device->flags |= WMF_GD_OUTPUT_MEMORY | WMF_GD_OWN_BUFFER;
    device->sink.context = &png;
    device->sink.function = collect;
    device->bbox = bbox;
    device->width = width;
    device->height = height;
    session.check(wmf_play(session.api(), 0, &bbox));

    QImage image;
    if (!image.loadFromData(png, "PNG")) throw Failure::invalidPicture();
    return image;
}
