/*
 * Encodes and decodes the compact cells behind RowStore. Add and its helpers write a tag byte and
 * a payload into the last block through Room, which calls NewBlock when the row being appended
 * would overflow it. NewBlock copies that unfinished row to the new block, so each row stays in
 * one piece. EndRow records where each row starts. At walks from that start, skipping earlier
 * cells with SkipCell, and decodes the wanted cell with ReadCell. Old blocks stay in blocks_, so
 * row pointers remain valid until Reset.
 */
#include "platform/ado/row_store.h"

#include "platform/ado/text_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform::ado {
namespace {

// Blocks start small, so that a short list costs little, and grow to this size.
constexpr size_t kFirstBlock = 4096;
constexpr size_t kLargestBlock = size_t{1} << 20;
// A 64-bit value in 7-bit groups needs at most ten bytes.
constexpr size_t kLongestVarint = 10;

// Writes the low 7 bits first and sets the high bit on every byte but the last. For example, 300
// becomes 0xAC 0x02. Returns the byte count.
size_t PutVarint(std::uint64_t value, unsigned char* out)
{
    size_t n = 0;
    while (value >= 0x80) {
        out[n++] = static_cast<unsigned char>(value | 0x80);
        value >>= 7;
    }
    out[n++] = static_cast<unsigned char>(value);
    return n;
}

// Advances the caller's pointer past the varint, which SkipCell and ReadCell rely on to reach the
// payload after a length.
std::uint64_t GetVarint(const unsigned char*& in)
{
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        const unsigned char byte = *in++;
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            return value;
        }
    }
}

// Keeps small magnitudes short whatever their sign: 0 maps to 0, -1 to 1, 1 to 2, and -2 to 3.
std::uint64_t ZigZag(std::int64_t value)
{
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

// The inverse of ZigZag: 3 gives 1 ^ -1, which is -2.
std::int64_t UnZigZag(std::uint64_t value)
{
    return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

// Payloads sit unaligned after a tag byte, so they are copied out rather than read through a cast
// pointer.
template <typename Number>
Number Get(const unsigned char* in)
{
    Number value;
    std::memcpy(&value, in, sizeof value);
    return value;
}

}  // namespace

// The cell after the one starting at in.
const unsigned char* RowStore::SkipCell(const unsigned char* in)
{
    // kEmpty, kNull, kFalse and kTrue carry no payload, so they reach the default and return right
    // after the tag.
    switch (*in++) {
        case kInt32:
        case kInt64:
            GetVarint(in);
            return in;
        case kDouble:
        case kDate:
            return in + sizeof(double);
        case kFloat:
            return in + sizeof(float);
        case kUtf8Text:
        case kGbkText:
        case kBytes: {
            const std::uint64_t size = GetVarint(in);
            return in + size;
        }
        default:
            return in;
    }
}

Value RowStore::ReadCell(const unsigned char* in)
{
    const unsigned char tag = *in++;
    switch (tag) {
        case kNull:
            return Value::Null();
        case kInt32:
            return Value(static_cast<std::int32_t>(UnZigZag(GetVarint(in))));
        case kInt64:
            return Value(static_cast<long long>(UnZigZag(GetVarint(in))));
        case kFalse:
        case kTrue:
            return Value(tag == kTrue);
        case kDouble:
            return Value(Get<double>(in));
        case kFloat:
            return Value(Get<float>(in));
        case kDate:
            return Value::Date(Get<double>(in));
        case kUtf8Text:
        case kGbkText:
        case kBytes: {
            const size_t size = static_cast<size_t>(GetVarint(in));
            const std::string_view bytes(reinterpret_cast<const char*>(in), size);
            if (tag == kUtf8Text) {
                // Text is converted on every read, so At always hands out GBK.
                return Value(GbkOf(bytes));
            }
            if (tag == kGbkText) {
                return Value(std::string(bytes));
            }
            return Value(Bytes(in, in + size));
        }
        default:
            // kEmpty lands here and decodes as the default Value, the same Empty value that At
            // returns outside the rows.
            return Value();
    }
}

// Frees every block, so row pointers taken earlier become invalid. Block sizes restart from
// kFirstBlock.
void RowStore::Reset(size_t columns)
{
    columns_ = columns;
    blocks_.clear();
    block_ = nullptr;
    blockSize_ = 0;
    blockUsed_ = 0;
    rowStart_ = 0;
    rows_.clear();
}

void RowStore::NewBlock(size_t bytes)
{
    // The bytes of the unfinished row that are already written.
    const size_t rowBytes = blockUsed_ - rowStart_;
    // Doubles the last block size within the limits: 0 gives 4096, then 8192, and so on up to 1
    // MiB.
    size_t size = std::min(kLargestBlock, std::max(kFirstBlock, blockSize_ * 2));
    // A row larger than the cap still fits. A 3 MiB text asks for about 6 MiB.
    size = std::max(size, (rowBytes + bytes) * 2);
    auto block = std::make_unique_for_overwrite<unsigned char[]>(size);
    // Copies the partial row so its cells stay together. The old block stays alive for the rows
    // already ended in it.
    if (rowBytes > 0) {
        std::memcpy(block.get(), block_ + rowStart_, rowBytes);
    }
    block_ = block.get();
    blocks_.push_back(std::move(block));
    blockSize_ = size;
    blockUsed_ = rowBytes;
    rowStart_ = 0;
}

void RowStore::AddTagged(Tag tag, const void* data, size_t size)
{
    unsigned char* out = Room(1 + size);
    out[0] = tag;
    if (size > 0) {
        std::memcpy(out + 1, data, size);
    }
}

void RowStore::AddLong(Tag tag, std::string_view bytes)
{
    // Encodes the length first so that one Room call reserves the exact size of the whole cell.
    unsigned char head[1 + kLongestVarint];
    head[0] = tag;
    const size_t headSize = 1 + PutVarint(bytes.size(), head + 1);
    unsigned char* out = Room(headSize + bytes.size());
    std::memcpy(out, head, headSize);
    std::memcpy(out + headSize, bytes.data(), bytes.size());
}

void RowStore::Add(const Value& value)
{
    switch (value.GetType()) {
        case Value::Type::Empty:
            AddTagged(kEmpty, nullptr, 0);
            return;
        case Value::Type::Null:
            AddTagged(kNull, nullptr, 0);
            return;
        case Value::Type::Int32:
        case Value::Type::Int64: {
            const bool narrow = value.GetType() == Value::Type::Int32;
            unsigned char varint[kLongestVarint];
            // Both widths are stored as zigzag varints; only the tag tells them apart when read.
            const size_t size = PutVarint(ZigZag(narrow ? *value.ToInt32() : *value.ToInt64()), varint);
            AddTagged(narrow ? kInt32 : kInt64, varint, size);
            return;
        }
        case Value::Type::Bool:
            AddTagged(*value.ToBool() ? kTrue : kFalse, nullptr, 0);
            return;
        case Value::Type::Double:
        case Value::Type::Date: {
            const double number = *value.ToDouble();
            AddTagged(value.GetType() == Value::Type::Date ? kDate : kDouble, &number, sizeof number);
            return;
        }
        case Value::Type::Float: {
            const float number = static_cast<float>(*value.ToDouble());
            AddTagged(kFloat, &number, sizeof number);
            return;
        }
        case Value::Type::Text:
            AddCounted(kGbkText, value.Text());
            return;
        case Value::Type::Bytes: {
            const Bytes& bytes = value.ByteArray();
            AddCounted(kBytes, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            return;
        }
    }
}

void RowStore::EndRow()
{
    // A row ended before any cell was ever added gets a null start, which At treats as out of
    // range.
    rows_.push_back(block_ == nullptr ? nullptr : block_ + rowStart_);
    rowStart_ = blockUsed_;
}

Value RowStore::At(size_t row, size_t column) const
{
    if (row >= rows_.size() || column >= columns_ || rows_[row] == nullptr) {
        return Value();
    }
    const unsigned char* cell = rows_[row];
    // Cells have varying sizes, so reading column c skips the c cells before it, one at a time.
    for (size_t c = 0; c < column; ++c) {
        cell = SkipCell(cell);
    }
    return ReadCell(cell);
}

}  // namespace platform::ado
