#include "logging/followed_log.h"
#include "common/path_text.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>
#include <utility>

namespace ombrax {

namespace {

// Read at most this much an update, so that a huge log is taken up in steps a frame can bear.
constexpr std::size_t kMostBytes = FollowedLog::kLongestLine;
// After a line that is no entry, the next lines are read one by one: a stretch of bad lines
// costs each its own line, not a batch read again for each.
constexpr std::size_t kLinesReadAloneAfterBad = 64;
// Lines parsed at once (on several threads where the format allows), about: enough to share
// out, few enough that their entries on the way hold little memory. In bytes, by the length
// of the log's first lines.
constexpr std::size_t kBatchLines = 98304;
constexpr std::size_t kLeastBatchBytes = std::size_t{256} * 1024;
constexpr std::size_t kMostBatchBytes = std::size_t{8} * 1024 * 1024;
// The read of an update is shared out in parts of this much or more, at most kMostParts.
constexpr std::size_t kLeastPartBytes = std::size_t{1} << 20;
constexpr std::size_t kMostParts = 8;

}  // namespace

FollowedLog::FollowedLog(std::filesystem::path path, std::vector<std::string> run_dates,
                         const ZoneRules* zone)
    : path_(std::move(path)),
      run_dates_(std::move(run_dates)),
      zone_(zone),
      reader_(run_dates_, zone_) {}

void FollowedLog::start_again() {
    reader_ = LogLineReader(run_dates_, zone_);
    entries_ = LogEntryStore();
    show_in(display_);
    read_ = 0;
    start_.clear();
    error_.clear();
    damaged_ = false;
    passed_over_.clear();
    lines_passed_over_ = 0;
}

void FollowedLog::show_in(const TemperatureScale& display) {
    display_ = display;
    TemperatureScale applied = display;
    if (scale().calibrated) {
        applied.calibration.reset();
    }
    const TemperatureScale::Line line = applied.line();
    entries_.show_as(line.gain, line.offset);
    entries_.set_unit(display.unit);
}

void FollowedLog::pass_over(std::string why) {
    if (passed_over_.size() < kNamedPassedOver) {
        passed_over_.push_back(std::move(why));
    }
    ++lines_passed_over_;
}

bool FollowedLog::store_lines(std::string_view lines) {
    while (!lines.empty()) {
        const std::size_t lines_before = reader_.lines();
        if (reader_.store(lines, entries_, workers_)) {
            return true;
        }
        std::string why = reader_.error();
        if (!reader_.pass_over_failed_line()) {
            return false;
        }
        pass_over(std::move(why));
        // On after the line it failed on, the next few one by one.
        for (std::size_t line = lines_before; line < reader_.lines() && !lines.empty(); ++line) {
            lines.remove_prefix(std::min(lines.size(), lines.find('\n') + 1));
        }
        std::vector<ReadEntry> read;
        for (std::size_t alone = 0; alone < kLinesReadAloneAfterBad && !lines.empty(); ++alone) {
            const std::size_t end = std::min(lines.find('\n'), lines.size());
            std::string_view line = lines.substr(0, end);
            if (line.ends_with('\r')) {
                line.remove_suffix(1);
            }
            lines.remove_prefix(std::min(lines.size(), end + 1));
            read.clear();
            const bool good = reader_.line(line, read);
            for (const ReadEntry& entry : read) {
                entries_.append(entry);
            }
            if (!good) {
                why = reader_.error();
                if (!reader_.pass_over_failed_line()) {
                    return false;
                }
                pass_over(std::move(why));
                alone = 0;
            }
        }
    }
    return true;
}

std::size_t FollowedLog::read_in_parts(std::ifstream& in, std::uintmax_t from, std::size_t wanted) {
    const std::size_t parts = std::clamp<std::size_t>(wanted / kLeastPartBytes, 1, kMostParts);
    if (parts == 1) {
        // What a log that is followed adds between two looks.
        in.clear();
        in.seekg(static_cast<std::streamoff>(from));
        in.read(buffer_.get(), static_cast<std::streamsize>(wanted));
        return static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount()));
    }
    // Parts of a megabyte or more, each read on a thread of its own from a stream of its own:
    // copying from the system's cache is shared out too.
    const std::size_t part_bytes = (wanted + parts - 1) / parts;
    std::array<std::size_t, kMostParts> got{};
    workers_.run(parts, 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t part = begin; part < end; ++part) {
            const std::size_t at = part * part_bytes;
            const std::size_t bytes = std::min(part_bytes, wanted - at);
            std::ifstream in(path_, std::ios::binary);
            in.seekg(static_cast<std::streamoff>(from + at));
            in.read(buffer_.get() + at, static_cast<std::streamsize>(bytes));
            got[part] = static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount()));
        }
    });
    // What was read without a hole (a file cut short meanwhile ends it).
    std::size_t read = 0;
    for (std::size_t part = 0; part < parts; ++part) {
        read += got[part];
        if (got[part] < std::min(part_bytes, wanted - part * part_bytes)) {
            break;
        }
    }
    return read;
}

bool FollowedLog::pass_over_long_line(std::ifstream& in, std::uintmax_t length) {
    std::uintmax_t at = read_ + kLongestLine;
    while (at < length) {
        const auto wanted =
            static_cast<std::size_t>(std::min<std::uintmax_t>(length - at, kMostBytes));
        in.clear();
        in.seekg(static_cast<std::streamoff>(at));
        in.read(buffer_.get(), static_cast<std::streamsize>(wanted));
        const std::string_view bytes(buffer_.get(), static_cast<std::size_t>(in.gcount()));
        const std::size_t end = bytes.find('\n');
        if (end != std::string_view::npos) {
            reader_.pass_over_line();
            pass_over("line " + std::to_string(reader_.lines()) + " is longer than " +
                      std::to_string(kLongestLine / (std::size_t{1024} * 1024)) +
                      " MiB and is not read");
            read_ = at + end + 1;
            return true;
        }
        if (bytes.empty()) {
            break;
        }
        at += bytes.size();
    }
    return false;
}

FollowedLog::Change FollowedLog::update() {
    std::error_code failure;
    const std::uintmax_t length = std::filesystem::file_size(path_, failure);
    if (failure) {
        error_ = "cannot read " + path_text(path_) + ": " + failure.message();
        return Change::failed;
    }
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        error_ = "cannot read " + path_text(path_);
        return Change::failed;
    }
    // Rotated or truncated: shorter than what was read, or its start is not what it was.
    bool restarted = false;
    if (read_ > 0 || damaged_) {
        std::string start(std::min<std::uintmax_t>(start_.size(), length), '\0');
        in.read(start.data(), static_cast<std::streamsize>(start.size()));
        if (length < read_ || start != start_) {
            start_again();
            restarted = true;
        }
    }
    if (damaged_) {
        return Change::failed;  // until the file is replaced
    }
    error_.clear();  // a file that could not be read before can be now
    caught_up_ = length - read_ <= kMostBytes;
    if (length == read_) {
        return restarted ? Change::restarted : Change::none;
    }
    const auto wanted =
        static_cast<std::size_t>(std::min<std::uintmax_t>(length - read_, kMostBytes));
    if (!buffer_) {
        buffer_ = std::make_unique_for_overwrite<char[]>(kMostBytes);  // written before it is read
    }
    const std::string_view bytes(buffer_.get(), read_in_parts(in, read_, wanted));
    if (start_.size() < kLogStartBytes && read_ == 0) {
        start_ = std::string(bytes.substr(0, kLogStartBytes));
    }
    // Whole lines only: a line without its end yet is read when its end has come.
    const std::size_t last_end = bytes.rfind('\n');
    if (last_end == std::string::npos) {
        if (bytes.size() == kLongestLine) {
            if (reader_.lines() == 0) {
                error_ = path_text(path_) + ": line 1 is longer than " +
                         std::to_string(kLongestLine / (std::size_t{1024} * 1024)) + " MiB";
                damaged_ = true;
                return Change::failed;
            }
            if (pass_over_long_line(in, length)) {
                caught_up_ = length - read_ <= kMostBytes;
                return restarted ? Change::restarted : Change::appended;
            }
            caught_up_ = true;  // the file ends within it: it waits for its end
        }
        return restarted ? Change::restarted : Change::none;
    }
    const std::size_t before = entries_.size();
    const std::size_t passed_before = lines_passed_over_;
    const std::string_view whole(bytes.data(), last_end + 1);
    if (read_ == 0) {
        // A log opened whole: room for all its entries at once, judged by its first lines.
        const auto lines = static_cast<std::size_t>(std::count(whole.begin(), whole.end(), '\n'));
        entries_.reserve(static_cast<std::size_t>(static_cast<double>(length) /
                                                  static_cast<double>(whole.size()) *
                                                  static_cast<double>(lines) * 1.01));
        batch_bytes_ =
            std::clamp(whole.size() / lines * kBatchLines, kLeastBatchBytes, kMostBatchBytes);
    }
    // In batches of whole lines, so that what is on its way holds little memory.
    std::size_t begin = 0;
    while (begin < whole.size()) {
        std::size_t end = std::min(whole.size(), begin + batch_bytes_);
        end = whole.find('\n', end - 1) + 1;  // the batch ends with a line
        // An error nothing can be read after keeps the entries before it; nothing after it is
        // taken until the file is replaced.
        if (!store_lines(whole.substr(begin, end - begin))) {
            error_ = path_text(path_) + ": " + reader_.error();
            damaged_ = true;
            return Change::failed;
        }
        begin = end;
    }
    read_ += last_end + 1;
    show_in(display_);  // its header read: whether it was written calibrated
    if (restarted) {
        return Change::restarted;
    }
    return entries_.size() > before || lines_passed_over_ > passed_before ? Change::appended
                                                                          : Change::none;
}

}  // namespace ombrax
