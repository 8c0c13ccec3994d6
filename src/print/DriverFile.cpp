// libcups reads a PPD only through a file descriptor, so the text goes through an anonymous memory file.
#include "print/DriverFile.h"

#include <sys/mman.h>
#include <unistd.h>

// Label drivers are described by their PPD files, and libcups keeps the PPD functions (deprecated in
// favour of driverless printing) as the only way to read one.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace lbl::print {

ppd_file_t* openDriverFile(const QByteArray& text)
{
    const int fd = memfd_create("labelprint-ppd", MFD_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    qsizetype written = 0;
    while (written < text.size()) {
        const ssize_t count =
            ::write(fd, text.constData() + written, static_cast<size_t>(text.size() - written));
        if (count <= 0) {
            ::close(fd);
            return nullptr;
        }
        written += count;
    }
    ::lseek(fd, 0, SEEK_SET);
    ppd_file_t* ppd = ppdOpenFd(fd);
    ::close(fd);
    return ppd;
}

} // namespace lbl::print
