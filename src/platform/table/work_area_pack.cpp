// Pack and zap: the table, its memo file and its open indexes are written
// anew beside the old ones and swapped in whole (file_swap.h), so a crash or
// a full disk at any moment leaves either the old set or the new one.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/sys/error.h"
#include "platform/table/file_io.h"
#include "platform/table/file_swap.h"
#include "platform/table/index_order.h"
#include "platform/table/ntx/bulk_builder.h"
#include "platform/table/work_area.h"

namespace varn::table {

void WorkArea::Pack() {
  RequireExclusive("pack");
  Flush();
  PackInto(/*keep=*/true);
}

void WorkArea::Zap() {
  RequireExclusive("zap");
  dirty_ = false;
  memos_.clear();
  PackInto(/*keep=*/false);
}

void WorkArea::PackInto(bool keep) {
  const char* operation = keep ? "pack" : "zap";
  const uint32_t saved = eof_ ? 0 : recno_;
  FileSwap swap(path());
  std::unique_ptr<DbfFile> packed;
  std::unique_ptr<MemoFile> packed_memo;
  try {
    OpenOptions exclusive;
    exclusive.exclusive = true;
    exclusive.lock_wait = dbf_->lock_wait();
    const std::string new_table = swap.NewFile(path());
    dbf_->CreateEmptyCopy(new_table);
    packed = DbfFile::Open(new_table, exclusive, dbf_->today(), nullptr);
    // Only the memos of surviving records are copied: dead blocks go.
    std::string new_memo;
    std::unique_ptr<MemoFileWriter> memo_writer;
    if (memo_) {
      new_memo = swap.NewFile(memo_->path());
      memo_writer = std::make_unique<MemoFileWriter>(new_memo);
    }
    if (!packed)
      throw sys::RunError(sys::ErrorKind::kOpen, "open error", operation, path(), EWOULDBLOCK);
    // The new indexes are fed from the packed records as they are written,
    // with their new record numbers.
    std::vector<std::unique_ptr<ntx::BulkBuilder>> builders;
    for (auto& order : orders_)
      builders.push_back(std::make_unique<ntx::BulkBuilder>(BuildParams(order->key())));
    std::vector<char> key(257);

    const uint32_t count = keep ? dbf_->RecordCount(true) : 0;
    const int len = dbf_->record_length();
    constexpr uint32_t kChunk = 4096;
    std::vector<char> chunk(static_cast<size_t>(kChunk) * len);
    uint32_t kept = 0;
    for (uint32_t first = 1; first <= count; first += kChunk) {
      const uint32_t got = dbf_->ReadRecords(first, kChunk, chunk.data());
      // Survivors are moved together to the front of the chunk and written
      // with one call.
      uint32_t in_chunk = 0;
      for (uint32_t i = 0; i < got; ++i) {
        char* rec = chunk.data() + static_cast<size_t>(i) * len;
        if (rec[0] == '*') continue;
        char* dest = chunk.data() + static_cast<size_t>(in_chunk) * len;
        if (dest != rec) std::memmove(dest, rec, len);
        ++in_chunk;
        std::memcpy(record_.data(), dest, len);
        if (memo_writer) {
          for (size_t f = 0; f < fields().size(); ++f) {
            if (fields()[f].type != 'M') continue;
            const uint32_t block = MemoBlock(static_cast<int>(f));
            if (block == 0) continue;
            const uint32_t moved = memo_writer->Add(memo_->Read(block));
            char buf[16];
            std::snprintf(buf, sizeof buf, "%10u", moved);
            std::memcpy(dest + fields()[f].offset, moved ? buf : "          ", 10);
          }
          std::memcpy(record_.data(), dest, len);
        }
        recno_ = kept + in_chunk;
        eof_ = false;
        for (size_t o = 0; o < orders_.size(); ++o) {
          orders_[o]->key().eval(key.data());
          builders[o]->Add(key.data(), recno_);
        }
      }
      if (in_chunk > 0) {
        WriteAt(packed->fd(), chunk.data(), static_cast<size_t>(in_chunk) * len,
                packed->header_length() + static_cast<off_t>(kept) * len, new_table);
      }
      kept += in_chunk;
    }
    packed->Truncate(kept);  // count, date and end-of-file byte
    if (memo_writer) {
      memo_writer->Finish();
      memo_writer.reset();
      packed_memo = MemoFile::Open(new_memo, exclusive, nullptr);
      if (!packed_memo)
        throw sys::RunError(sys::ErrorKind::kOpen, "open error", operation, path(), EWOULDBLOCK);
    }
    for (size_t o = 0; o < orders_.size(); ++o) {
      const std::string fresh = swap.NewFile(orders_[o]->path());
      if (!builders[o]->Write(fresh)) {
        throw sys::RunError(sys::ErrorKind::kOpen, "open error", operation, orders_[o]->path(),
                            EWOULDBLOCK);
      }
      builders[o].reset();
    }
    swap.Commit();
  } catch (const sys::RunError& e) {
    packed_memo.reset();
    packed.reset();
    Load(saved);
    throw swap.AsTargetError(e, operation);
  }
  // The new files are ours already (opened exclusively before the swap);
  // the old ones are gone from the directory and only need closing.
  packed->Renamed(path());
  dbf_ = std::move(packed);
  if (memo_) {
    packed_memo->Renamed(memo_->path());
    memo_ = std::move(packed_memo);
  }
  std::vector<size_t> all;
  for (size_t i = 0; i < orders_.size(); ++i) {
    try {
      orders_[i]->Close();
    } catch (const sys::RunError&) {
      // Pages of the old file, which no one will read again.
    }
    all.push_back(i);
  }
  dirty_ = false;
  appended_ = false;
  ReopenOrders(all);
  GoTop();
}

}  // namespace varn::table
