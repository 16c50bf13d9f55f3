#include "writer/ordered_pieces.h"

#include <array>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "text/quiet_thread.h"

namespace {

// Pieces formatted but not yet written stay in memory: a few are enough to
// keep both threads busy, and memory stays bounded whatever the report.
constexpr std::size_t kSlots = 8;

class Pipeline {
 public:
  Pipeline(const std::function<PieceWork()>& claim) : claim_(claim) {
    for (auto& slot : slots_) slot = std::make_unique<ReportStream>(ReportStream::Echo::Kept);
  }

  void run_helper() {
    std::unique_lock lock(mutex_);
    while (true) {
      changed_.wait(lock, [this] { return stop_ || claimed_all_ || claimable(); });
      if (stop_ || claimed_all_) return;
      try {
        PieceWork work;
        const std::size_t piece = claim(work);
        if (!work) return;
        lock.unlock();
        format_piece(piece, work);
        lock.lock();
        ready_[piece % kSlots] = true;
      } catch (...) {
        if (!lock.owns_lock()) lock.lock();
        error_ = std::current_exception();
        stop_ = true;
      }
      changed_.notify_all();
    }
  }

  // Formats pieces and commits them in order until all are written or the
  // helper failed. `second_piece` is called once there is a second piece:
  // one piece is all a small report makes, and it needs no helper.
  void run_main(const std::function<void(const ReportStream&)>& commit,
                const std::function<void()>& second_piece) {
    std::unique_lock lock(mutex_);
    while (!stop_ && !(claimed_all_ && committed_ == claimed_)) {
      const std::size_t slot = committed_ % kSlots;
      if (committed_ < claimed_ && ready_[slot]) {
        ready_[slot] = false;
        lock.unlock();
        commit(*slots_[slot]);
        lock.lock();
        ++committed_;
        changed_.notify_all();
      } else if (!claimed_all_ && claimable()) {
        PieceWork work;
        const std::size_t piece = claim(work);
        if (!work) continue;
        lock.unlock();
        if (piece == 1) second_piece();
        format_piece(piece, work);
        lock.lock();
        ready_[piece % kSlots] = true;
      } else {
        changed_.wait(lock);
      }
    }
  }

  void stop() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
  }

  std::exception_ptr helper_error() const { return error_; }

 private:
  // A piece may start once the piece that used its slot before is written.
  bool claimable() const { return claimed_ < committed_ + kSlots; }

  // Under the lock: the next piece's number and work; no work at the end.
  std::size_t claim(PieceWork& work) {
    work = claim_();
    if (!work) {
      claimed_all_ = true;
      changed_.notify_all();
      return claimed_;
    }
    return claimed_++;
  }

  void format_piece(std::size_t piece, const PieceWork& work) {
    ReportStream& out = *slots_[piece % kSlots];
    out.clear();
    work(out);
  }

  const std::function<PieceWork()>& claim_;
  std::array<std::unique_ptr<ReportStream>, kSlots> slots_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t claimed_ = 0;    // pieces claimed
  std::size_t committed_ = 0;  // pieces written
  bool claimed_all_ = false;
  std::array<bool, kSlots> ready_ = {};
  bool stop_ = false;
  std::exception_ptr error_;
};

}  // namespace

unsigned formatting_threads() { return second_processor() ? 2 : 1; }

void format_in_order(unsigned threads, const std::function<PieceWork()>& claim,
                     const std::function<void(const ReportStream&)>& commit) {
  Pipeline pipeline(claim);
  std::thread helper;
  {
    // Stops and joins the helper on every way out, an exception included.
    struct Joiner {
      Pipeline& pipeline;
      std::thread& helper;
      ~Joiner() {
        if (!helper.joinable()) return;
        pipeline.stop();
        helper.join();
      }
    } joiner{pipeline, helper};
    pipeline.run_main(commit, [&] {
      if (threads >= 2) helper = start_quiet_thread([&pipeline] { pipeline.run_helper(); });
    });
  }
  if (std::exception_ptr error = pipeline.helper_error()) std::rethrow_exception(error);
}
