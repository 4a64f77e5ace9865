/*
 * Exercises the HTTP client against a LocalHttpServer that serves canned responses per path and
 * records every request it receives. Requests come from Request with short timeouts. HttpGetText
 * gives the body or an empty text, while HttpPerform and HttpPerformWaiting return a response
 * carrying completion, status, body and error. The tests cover decoding, redirects, failures,
 * event processing on the application thread, blocking on other threads and early abandonment
 * through an atomic flag.
 */
#include "common/http_client.h"
#include "tests/support/local_http_server.h"

#include <gtest/gtest.h>
#include <zlib.h>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <thread>

namespace {

using testing_support::CannedResponse;
using testing_support::LocalHttpServer;
using namespace std::chrono_literals;

// The body compressed as gzip (windowBits 31) or zlib-wrapped deflate (15).
std::string Compressed(const std::string& body, int windowBits)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size, so one deflate call with Z_FINISH fits everything.
    // The buffer is then cut to total_out.
    std::string out(deflateBound(&stream, body.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    stream.avail_in = static_cast<uInt>(body.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Short limits keep a failing case from holding the suite for long: 2 s to connect and 5 s in all.
common::HttpRequest Request(const std::string& url)
{
    common::HttpRequest request;
    request.url = url;
    request.connectTimeout = 2s;
    request.totalTimeout = 5s;
    return request;
}

TEST(HttpClient, GetReturnsTheBodyBytesAndSendsOneGet)
{
    LocalHttpServer server;
    // The length 20 covers the whole literal. The check shows the bytes come back unchanged, not
    // recoded.
    const std::string body = std::string("<ver1>1</ver1>\r\n\xC9\xFD\xBC\xB6", 20);  // GBK bytes kept as they are
    server.Serve("/update_ordwell.xml", {200, body, {}, {}});

    EXPECT_EQ(common::HttpGetText(Request(server.BaseUrl() + "/update_ordwell.xml")), body);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/update_ordwell.xml");
    // The client must offer both encodings and send no cookie.
    EXPECT_NE(requests[0].Header("Accept-Encoding").find("gzip"), std::string::npos);
    EXPECT_NE(requests[0].Header("Accept-Encoding").find("deflate"), std::string::npos);
    EXPECT_EQ(requests[0].Header("Cookie"), "");
}

TEST(HttpClient, CompressedBodiesAreDecoded)
{
    const std::string body(5000, 'x');
    // Each encoding gets a new server, so each has its own canned response and recorded requests.
    for (const auto& [encoding, windowBits] : {std::pair{"gzip", 31}, std::pair{"deflate", 15}}) {
        LocalHttpServer server;
        server.Serve("/d", {200, Compressed(body, windowBits), {std::string("Content-Encoding: ") + encoding}, {}});
        EXPECT_EQ(common::HttpGetText(Request(server.BaseUrl() + "/d")), body) << encoding;
    }
}

TEST(HttpClient, RedirectsAreFollowedOnlyToHttp)
{
    LocalHttpServer server;
    // The relative Location is resolved against the server that sent it.
    server.Serve("/old", {302, "", {"Location: /new"}, {}});
    server.Serve("/new", {200, "moved here", {}, {}});
    server.Serve("/to-file", {302, "", {"Location: file:///etc/hostname"}, {}});

    EXPECT_EQ(common::HttpGetText(Request(server.BaseUrl() + "/old")), "moved here");
    // A redirect to a file URL is not followed, and the result is empty, as for any failure.
    EXPECT_EQ(common::HttpGetText(Request(server.BaseUrl() + "/to-file")), "");
}

TEST(HttpClient, FailuresGiveAnEmptyText)
{
    LocalHttpServer server;
    server.Serve("/error", {500, "<ver1>9</ver1>", {}, {}});
    server.Serve("/huge", {200, std::string(2000, 'y'), {}, {}});
    server.Serve("/slow", {200, "late", {}, 3000ms});

    struct Case {
        const char* what;
        std::string url;
        std::chrono::seconds total;
        std::size_t maxBody;
    };
    // The body limit 1 << 20 is 1 MiB. Only the huge case lowers it, to 1000 bytes against a
    // 2000-byte body. Only the slow case cuts the total time, to 1 s against a 3 s delay.
    const Case cases[] = {
        {"error status", server.BaseUrl() + "/error", 5s, 1 << 20},
        {"missing path", server.BaseUrl() + "/nothing-here", 5s, 1 << 20},
        {"nobody listening", testing_support::UnreachableBaseUrl() + "/x", 5s, 1 << 20},
        {"body over the limit", server.BaseUrl() + "/huge", 5s, 1000},
        {"file scheme", "file:///etc/hostname", 5s, 1 << 20},
        {"ftp scheme", "ftp://127.0.0.1:" + std::to_string(server.Port()) + "/", 5s, 1 << 20},
        {"no URL", "", 5s, 1 << 20},
        {"total time-out", server.BaseUrl() + "/slow", 1s, 1 << 20},
    };
    for (const Case& c : cases) {
        common::HttpRequest request = Request(c.url);
        request.totalTimeout = c.total;
        request.maxBodyBytes = c.maxBody;
        EXPECT_EQ(common::HttpGetText(request), "") << c.what;
    }
    // Only the four http requests reached the server; the ftp one was never sent.
    EXPECT_EQ(server.Requests().size(), 4u);
}

TEST(HttpClient, ErrorStatusIsReportedWithItsBody)
{
    LocalHttpServer server;
    server.Serve("/error", {503, "busy", {}, {}});
    // Unlike HttpGetText, the waiting form reports a completed transfer even with an error status,
    // and it keeps the body.
    const common::HttpResponse response = common::HttpPerformWaiting(Request(server.BaseUrl() + "/error"));
    EXPECT_TRUE(response.completed);
    EXPECT_EQ(response.status, 503);
    EXPECT_EQ(response.body, "busy");
}

TEST(HttpClient, TheApplicationThreadKeepsProcessingEventsWhileWaiting)
{
    // The event-loop behaviour under test applies only on the application's own thread, so the
    // test insists on running there.
    ASSERT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
    LocalHttpServer server;
    server.Serve("/slow", {200, "done", {}, 500ms});
    bool timerRan = false;
    // The timer can fire only if events are processed during the 500 ms wait for the body.
    QTimer::singleShot(50, [&timerRan] { timerRan = true; });

    EXPECT_EQ(common::HttpGetText(Request(server.BaseUrl() + "/slow")), "done");
    EXPECT_TRUE(timerRan);
}

TEST(HttpClient, OtherThreadsBlockWithoutAnEventLoop)
{
    LocalHttpServer server;
    server.Serve("/t", {200, "from a worker", {}, 100ms});
    std::string body;
    // A plain std::thread has no Qt event loop, yet the call must still block until the body
    // arrives.
    std::thread worker([&] { body = common::HttpGetText(Request(server.BaseUrl() + "/t")); });
    worker.join();
    EXPECT_EQ(body, "from a worker");
}

TEST(HttpClient, AnAbandonedTransferEndsEarly)
{
    LocalHttpServer server;
    server.Serve("/stalled", {200, "never in time", {}, 20000ms});
    std::atomic<bool> abandon = false;
    common::HttpRequest request = Request(server.BaseUrl() + "/stalled");
    request.totalTimeout = 30s;
    // The client reads the flag during the transfer. The flag must outlive the call, which it does
    // as a local here.
    request.abandon = &abandon;

    const auto begin = std::chrono::steady_clock::now();
    // Waits up to 5 s until the server has seen the request, so the flag is set mid-transfer
    // rather than before the transfer starts.
    std::thread worker([&] {
        ASSERT_TRUE(server.WaitForRequests(1, 5s));
        abandon = true;
    });
    const common::HttpResponse response = common::HttpPerform(request);
    worker.join();
    EXPECT_FALSE(response.completed);
    // Far under the 20 s delay and the 30 s limit, so the flag ended the transfer, not a timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);
}

}  // namespace
