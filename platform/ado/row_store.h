#pragma once
// A query's rows held compactly for a caller that keeps many of them: each cell in a
// few bytes as the source gave it (numbers as numbers, a text in SQLite's UTF-8 or as
// GBK), made into a Value only when it is read. Rows are appended cell by cell and
// never change; each row lies whole in one block.

#include "platform/ado/value.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace platform::ado {

class RowStore {
public:
    RowStore() = default;
    RowStore(RowStore&&) noexcept = default;
    RowStore& operator=(RowStore&&) noexcept = default;
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    // Empties the store for rows of this many cells.
    void Reset(size_t columns);

    // Appending a row: its cells in column order, then EndRow.
    void Add(const Value& value);
    void AddUtf8Text(std::string_view utf8) { AddCounted(kUtf8Text, utf8); }
    void EndRow();

    size_t ColumnCount() const { return columns_; }
    size_t RowCount() const { return rows_.size(); }
    // The value of a cell, a text as GBK; Empty outside the rows and columns.
    Value At(size_t row, size_t column) const;

private:
    // A cell: one tag byte, then its payload. Integers are zigzag varints, reals their
    // bytes, texts and byte arrays a varint length and their bytes.
    enum Tag : unsigned char {
        kEmpty,
        kNull,
        kInt32,
        kInt64,
        kFalse,
        kTrue,
        kDouble,
        kFloat,
        kDate,
        kUtf8Text,
        kGbkText,
        kBytes,
    };
    static constexpr unsigned char kShortLength = 0x80;  // a length below it takes one byte

    // Room for bytes more of the row being appended.
    unsigned char* Room(size_t bytes)
    {
        if (blockUsed_ + bytes > blockSize_) {
            NewBlock(bytes);
        }
        unsigned char* room = block_ + blockUsed_;
        blockUsed_ += bytes;
        return room;
    }
    // Moves the row being appended to a new block with room for bytes more.
    void NewBlock(size_t bytes);
    void AddTagged(Tag tag, const void* data, size_t size);
    void AddCounted(Tag tag, std::string_view bytes)
    {
        if (bytes.size() >= kShortLength) {
            AddLong(tag, bytes);
            return;
        }
        unsigned char* out = Room(2 + bytes.size());
        out[0] = tag;
        out[1] = static_cast<unsigned char>(bytes.size());
        for (size_t i = 0; i < bytes.size(); ++i) {
            out[2 + i] = static_cast<unsigned char>(bytes[i]);
        }
    }
    void AddLong(Tag tag, std::string_view bytes);
    static const unsigned char* SkipCell(const unsigned char* in);
    static Value ReadCell(const unsigned char* in);

    size_t columns_ = 0;
    std::vector<std::unique_ptr<unsigned char[]>> blocks_;
    unsigned char* block_ = nullptr;  // the last block
    size_t blockSize_ = 0;
    size_t blockUsed_ = 0;
    size_t rowStart_ = 0;  // in the last block
    std::vector<const unsigned char*> rows_;
};

}  // namespace platform::ado
