// The message coding, against zlib restricted to Huffman coding.
#include "network/message_buffer.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>

namespace {

// Writes and reads one payload of 1400 bytes through the msg_t calls, and deflates and inflates
// the same bytes with zlib as the yardstick. Payload seeds its generator with a constant, so all
// four benchmarks code identical data. The zlib streams are set up before the timing and only
// reset within it.
constexpr int SIZE = 1400;
constexpr int ZLIB_MEMORY_LEVEL = 8;

// Like a snapshot, it is half zeros.
std::vector<uint8_t> Payload()
{
    std::mt19937 random(1);
    std::vector<uint8_t> bytes(SIZE);
    for (uint8_t& byte : bytes) {
        // One draw decides between zero and a value, and a second draw, cut to its low eight bits,
        // gives the value. That can be 0 too, so on average slightly more than half the bytes are
        // zeros.
        byte = random() % 2 ? 0 : static_cast<uint8_t>(random());
    }
    return bytes;
}

void Write(msg_t& msg, const std::vector<uint8_t>& payload)
{
    MSG_Init(msg, msg.data, msg.maxsize);
    MSG_WriteData(msg, payload.data(), SIZE);
}

void MessageWrite(benchmark::State& state)
{
    const std::vector<uint8_t> payload = Payload();
    MessageBuffer msg;
    Write(msg, payload);
    for (auto _ : state) {
        Write(msg, payload);
    }
}

void MessageRead(benchmark::State& state)
{
    std::vector<uint8_t> payload = Payload();
    MessageBuffer msg;
    Write(msg, payload);
    for (auto _ : state) {
        MSG_BeginReading(msg);
        MSG_ReadData(msg, payload.data(), SIZE);
    }
}

struct Deflater : z_stream {
    // Negative window bits select raw deflate, without zlib's header and checksum. The inflating
    // side has to pass the same.
    Deflater() : z_stream{} { deflateInit2(this, 1, Z_DEFLATED, -MAX_WBITS, ZLIB_MEMORY_LEVEL, Z_HUFFMAN_ONLY); }
    ~Deflater() { deflateEnd(this); }

    void Run()
    {
        deflateReset(this);
        next_in = payload.data();
        avail_in = SIZE;
        next_out = coded.data();
        avail_out = coded.size();
        // `coded` has twice the payload's size, so a single call with Z_FINISH can complete the
        // stream.
        deflate(this, Z_FINISH);
    }

    std::vector<uint8_t> payload = Payload();
    std::vector<uint8_t> coded = std::vector<uint8_t>(2 * SIZE);
};

void ZlibDeflate(benchmark::State& state)
{
    Deflater deflater;
    for (auto _ : state) {
        deflater.Run();
    }
}

void ZlibInflate(benchmark::State& state)
{
    Deflater deflater;
    deflater.Run();
    z_stream stream{};
    inflateInit2(&stream, -MAX_WBITS);
    for (auto _ : state) {
        inflateReset(&stream);
        stream.next_in = deflater.coded.data();
        // total_out is the length that the one Run above produced. Inflating writes into the
        // deflater's payload, which gets back the bytes it held.
        stream.avail_in = deflater.total_out;
        stream.next_out = deflater.payload.data();
        stream.avail_out = SIZE;
        if (inflate(&stream, Z_FINISH) != Z_STREAM_END) {
            state.SkipWithError("inflate failed");
        }
    }
    inflateEnd(&stream);
}

BENCHMARK(MessageWrite);
BENCHMARK(ZlibDeflate);
BENCHMARK(MessageRead);
BENCHMARK(ZlibInflate);

} // namespace
