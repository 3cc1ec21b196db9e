/*
 * Keeps at most one file open through a plain descriptor and adds bytes only at its end. Open
 * creates the file, Append writes until the whole text has gone out, and Sync flushes it and,
 * outside Windows, checks that the path still names the file being written. Append and Sync use
 * the descriptor as it stands, so a successful Open has to come first. Failures come back as error
 * codes.
 */
#include <cerrno>

#include "results/AppendOnlyFile.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kelvora {

namespace {

// Call it straight after the failing call, before anything else can change errno.
std::error_code LastError() {
    return {errno, std::generic_category()};
}

class SystemAppendOnlyFile final : public AppendOnlyFile {
public:
    ~SystemAppendOnlyFile() override { Close(); }

    std::error_code MakeFolder(const std::filesystem::path& folder) override {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        // A path that exists but is no directory becomes an error here; a failure of the query
        // itself stays in error.
        if (!error && !std::filesystem::is_directory(folder, error) && !error) {
            error = std::make_error_code(std::errc::not_a_directory);
        }
        return error;
    }

    std::error_code Open(const std::filesystem::path& path) override {
        Close();
#ifdef _WIN32
        // Others may read the run file while it grows, never write it: a program that opened
        // it for writing could truncate the rows already stored.
        descriptor_ = _wsopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_APPEND | _O_BINARY,
                              _SH_DENYWR, _S_IREAD | _S_IWRITE);
#else
        // O_EXCL makes an existing file an error, so an earlier run's rows are never added to.
        descriptor_ = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0644);
#endif
        if (descriptor_ < 0) {
            return LastError();
        }
        path_ = path;
        return {};
    }

    std::error_code Append(std::string_view bytes) override {
        while (!bytes.empty()) {
#ifdef _WIN32
            const auto written =
                _write(descriptor_, bytes.data(), static_cast<unsigned>(bytes.size()));
#else
            const auto written = write(descriptor_, bytes.data(), bytes.size());
#endif
            if (written < 0) {
                // A signal interrupted the call before it wrote anything, so the same bytes are
                // tried again.
                if (errno == EINTR) {
                    continue;
                }
                return LastError();
            }
            // A write may take only a part: after 3 of 10 bytes the loop goes on with the other 7.
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return {};
    }

    std::error_code Sync() override {
#ifdef _WIN32
        if (_commit(descriptor_) != 0) {
            return LastError();
        }
        // Windows does not let an open file be deleted or renamed away.
        return {};
#else
        if (fdatasync(descriptor_) != 0) {
            return LastError();
        }
        // A file deleted or replaced while open takes whatever is appended with it.
        struct stat opened {};
        struct stat named {};
        if (fstat(descriptor_, &opened) != 0) {
            return LastError();
        }
        // Inode numbers are unique only within a device, so both are compared.
        if (stat(path_.c_str(), &named) != 0 || named.st_ino != opened.st_ino ||
            named.st_dev != opened.st_dev) {
            return std::make_error_code(std::errc::no_such_file_or_directory);
        }
        return {};
#endif
    }

    void Close() override {
        if (descriptor_ >= 0) {
#ifdef _WIN32
            _close(descriptor_);
#else
            close(descriptor_);
#endif
            // Lets a second Close, such as the destructor's, do nothing.
            descriptor_ = -1;
        }
    }

private:
    int descriptor_ = -1;
    std::filesystem::path path_;
};

} // namespace

std::unique_ptr<AppendOnlyFile> OpenSystemFiles() {
    return std::make_unique<SystemAppendOnlyFile>();
}

} // namespace kelvora
