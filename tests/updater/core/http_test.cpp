/*
 * Exercises the updater's HTTP layer against the fixture's local test server. It covers downloads
 * to a file with progress after each block, body length and size caps, resuming with a Range
 * request, and plain requests with default or given headers, verbs, failures, timeouts, proxy
 * choice and URL splitting. Each test registers canned or raw answers at paths on server_, calls
 * one updater function, then checks the written file, the returned body or the requests the server
 * recorded. Every download here lands as tmp.zip in the fixture's program directory.
 */
#include "tests/updater/core/updater_fixture.h"
#include "updater/updater_http.h"

#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>

namespace {

using namespace std::chrono_literals;
using namespace updater_testing;
using testing_support::CannedResponse;

// One call of the download progress callback, its four arguments in order: the total size, the
// bytes held so far (a resumed offset included), the elapsed time and the bytes received in this
// run only.
struct ProgressCall {
    int total;
    int received;
    int elapsed;
    int thisRun;
};

// Adds a download helper and the downloaded file's path to the updater fixture.
class HttpTest : public UpdaterTest {
protected:
    // Downloads path from the test server into tmp.zip and returns the updater's result, which
    // these tests expect to be 0 on success and -1 on failure. Offset and resume pass straight
    // through for the resume tests.
    int Download(const std::string& path, std::vector<ProgressCall>* calls = nullptr, int offset = 0,
                 bool resume = false)
    {
        return updater::HttpDownloadToFile(
            server_.BaseUrl() + path, program_.Path(), "tmp.zip",
            [calls](int total, int received, int elapsed, int thisRun) {
                // The callback is always installed, so a null calls only discards the reports
                // instead of leaving the download without a callback.
                if (calls != nullptr) {
                    calls->push_back({total, received, elapsed, thisRun});
                }
            },
            offset, resume);
    }

    std::string Target() const { return File("tmp.zip"); }
};

// Builds a deterministic body whose byte i is i * 7 % 251, so a truncated, shifted or duplicated
// copy compares unequal; byte 40, for example, holds 280 % 251 = 29.
std::string Bytes(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i * 7 % 251);
    }
    return bytes;
}

TEST_F(HttpTest, DownloadStoresTheBodyAndReportsProgressAfterEachBlock)
{
    const std::string body = Bytes(200 * 1024);
    server_.Serve("/a.zip", {200, body, {}, {}});
    // An older, longer tmp.zip already exists, so an equal file afterwards shows the download
    // truncated it rather than writing over its start.
    WriteFile(Target(), "older and longer content that must not survive" + std::string(300 * 1024, 'x'));
    std::vector<ProgressCall> calls;

    ASSERT_EQ(Download("/a.zip", &calls), 0);

    EXPECT_EQ(ReadFile(Target()), body);
    ASSERT_FALSE(calls.empty());
    // Without resume, each report must grow received strictly, and thisRun equals received because
    // nothing came before this run.
    int before = 0;
    for (const ProgressCall& call : calls) {
        EXPECT_EQ(call.total, static_cast<int>(body.size()));
        EXPECT_GT(call.received, before);
        EXPECT_EQ(call.thisRun, call.received);
        EXPECT_GT(call.elapsed, 0);
        before = call.received;
    }
    EXPECT_EQ(calls.back().received, static_cast<int>(body.size()));
    // The archive is asked for as stored, with the download's own header block.
    const auto request = server_.Requests().at(0);
    EXPECT_EQ(request.Header("Accept-Encoding"), "");
    EXPECT_EQ(request.Header("Accept-Language"), "zh-cn");
    // This agent string differs from the one plain requests send by default, so the download uses
    // its own header set.
    EXPECT_NE(request.Header("User-Agent").find("MyIE2"), std::string::npos);
}

TEST_F(HttpTest, DownloadFailures)
{
    server_.Serve("/error.zip", {500, "error page", {}, {}});
    // /missing.zip is never registered, and a 500 carrying a body is refused as well; the error
    // page must not become tmp.zip.
    EXPECT_EQ(Download("/missing.zip"), -1);
    EXPECT_EQ(Download("/error.zip"), -1);
    EXPECT_NE(ReadFile(Target()), "error page");
    // A server that cannot be reached also gives -1.
    EXPECT_EQ(updater::HttpDownloadToFile(testing_support::UnreachableBaseUrl() + "/a.zip", program_.Path(), "tmp.zip"),
              -1);
    // Schemes other than http and https are never fetched.
    WriteFile(File("secret"), "local");
    EXPECT_EQ(updater::HttpDownloadToFile("file://" + File("secret"), program_.Path(), "tmp.zip"), -1);
    // A target directory that does not exist makes the download report -1.
    EXPECT_EQ(updater::HttpDownloadToFile(server_.BaseUrl() + "/a.zip", program_.Path() + "no/such/", "x"), -1);
}

TEST_F(HttpTest, DownloadRefusesABodyBeyondItsLengthOrTheCap)
{
    const std::string body = Bytes(3000);
    // The same 3000-byte body in chunked framing; its case puts a Content-Length of 1000 before
    // it.
    const std::string chunked = "Transfer-Encoding: chunked\r\n\r\nbb8\r\n" + body + "\r\n0\r\n\r\n";
    struct Case {
        const char* what;
        std::string answer;
        bool stored;
        std::size_t kept;  // the most the file may hold afterwards
    };
    // With maxBytes 2000, a body longer than its Content-Length may keep at most the announced
    // 1000 bytes, and chunked with a conflicting length keeps nothing. An unannounced body stops
    // at the cap and fails, an announced 3000 is refused with nothing kept, and an unannounced
    // body of exactly 2000 bytes is stored.
    const Case cases[] = {
        {"more than announced", "Content-Length: 1000\r\n\r\n" + body, false, 1000},
        {"chunked, more than announced", "Content-Length: 1000\r\n" + chunked, false, 0},
        {"no length, beyond the cap", "Connection: close\r\n\r\n" + body, false, 2000},
        {"announced beyond the cap", "Content-Length: 3000\r\n\r\n" + body, false, 0},
        {"no length, within the cap", "Connection: close\r\n\r\n" + body.substr(0, 2000), true, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server_.ServeRaw("/raw.zip", "HTTP/1.1 200 OK\r\n" + c.answer);
        // The empty callback, offset 0, no resume and an empty string come before the limits,
        // whose maxBytes sets the cap.
        const int result = updater::HttpDownloadToFile(server_.BaseUrl() + "/raw.zip", program_.Path(), "tmp.zip", {},
                                                       0, false, "", {.maxBytes = 2000});
        // The last case shows the cap is inclusive: 2000 bytes under a cap of 2000 succeed.
        EXPECT_EQ(result, c.stored ? 0 : -1);
        EXPECT_LE(ReadFile(Target()).size(), c.kept);
        if (c.stored) {
            EXPECT_EQ(ReadFile(Target()), body.substr(0, 2000));
        }
    }
}

TEST_F(HttpTest, ResumeAppendsTheRestWhenTheServerHonoursTheRange)
{
    const std::string body = Bytes(50000);
    // A 206 with the last 30000 bytes and a Content-Range starting at 20000 matches the 20000
    // bytes already on disk.
    server_.Serve("/a.zip", {206, body.substr(20000), {"Content-Range: bytes 20000-49999/50000"}, {}});
    WriteFile(Target(), body.substr(0, 20000));
    std::vector<ProgressCall> calls;

    ASSERT_EQ(Download("/a.zip", &calls, 20000, true), 0);

    EXPECT_EQ(ReadFile(Target()), body);
    EXPECT_EQ(server_.Requests().at(0).Header("Range"), "bytes=20000-");
    ASSERT_FALSE(calls.empty());
    // received counts the resumed offset and thisRun only this run, so the last report gives 20000
    // + 30000 = 50000 and 30000.
    EXPECT_EQ(calls.back().received, 50000);
    EXPECT_EQ(calls.back().thisRun, 30000);
    EXPECT_EQ(calls.front().received, 20000 + calls.front().thisRun);
}

TEST_F(HttpTest, ResumeFailsWithoutDuplicatingBytesWhenTheServerIgnoresTheRange)
{
    const std::string body = Bytes(50000);
    // A 200 carrying the whole body means the Range was ignored. Appending it would repeat the
    // first 20000 bytes, so the download fails and the partial file is left as it was.
    server_.Serve("/a.zip", {200, body, {}, {}});
    WriteFile(Target(), body.substr(0, 20000));

    EXPECT_EQ(Download("/a.zip", nullptr, 20000, true), -1);
    EXPECT_EQ(ReadFile(Target()), body.substr(0, 20000));
}

TEST_F(HttpTest, ResumeIntoAMissingFileCreatesItAndCountsFromTheOffset)
{
    // Offset 10 with a four-byte tail gives one report with received 10 + 4 = 14 and thisRun 4,
    // while the file, absent before, holds only the tail.
    server_.Serve("/a.zip", {206, "tail", {"Content-Range: bytes 10-13/14"}, {}});
    std::vector<ProgressCall> calls;
    ASSERT_EQ(Download("/a.zip", &calls, 10, true), 0);
    EXPECT_EQ(ReadFile(Target()), "tail");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].received, 14);
    EXPECT_EQ(calls[0].thisRun, 4);
}

TEST_F(HttpTest, RequestSendsTheDefaultHeadersUnlessGiven)
{
    server_.Serve("/d", {200, "body", {"Set-Cookie: a=b"}, {}});
    const std::string url = server_.BaseUrl() + "/d?x=1";
    std::string raw;
    // Empty method, proxy, headers and data, timeout 0 and a raw pointer let the defaults apply,
    // and raw receives the whole response with its headers.
    EXPECT_EQ(updater::HttpRequestWithTimeout(url, "", "", "", "", 0, &raw), "body");
    EXPECT_EQ(
        updater::HttpRequestWithTimeout(url, "get", "", "accept: x/y\r\nX-Extra: 1", "", 5, nullptr, "", "", " c=d "),
        "body");
    // A user and password produce a Basic Authorization header; without them none is sent.
    EXPECT_EQ(updater::HttpRequestWithTimeout(url, "", "", "", "", 5, nullptr, "u", "p"), "body");

    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/d?x=1");
    // The default Referer is the request URL itself, query included.
    EXPECT_EQ(requests[0].Header("Referer"), url);
    EXPECT_EQ(requests[0].Header("Accept-Language"), "zh-cn");
    EXPECT_EQ(requests[0].Header("Pragma"), "no-cache");
    EXPECT_EQ(requests[0].Header("Cache-Control"), "no-cache");
    EXPECT_EQ(requests[0].Header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)");
    EXPECT_NE(requests[0].Header("Accept").find("image/gif"), std::string::npos);
    // No cookie is sent unless one is given, while raw still shows the server's Set-Cookie.
    EXPECT_EQ(requests[0].Header("Cookie"), "");
    EXPECT_NE(raw.find("Set-Cookie: a=b"), std::string::npos);

    EXPECT_EQ(requests[1].Header("Accept"), "x/y");
    EXPECT_EQ(requests[1].Header("X-Extra"), "1");
    EXPECT_EQ(requests[1].Header("Cookie"), "c=d");
    EXPECT_EQ(requests[1].Header("Authorization"), "");
    EXPECT_EQ(requests[2].Header("Authorization"), "Basic dTpw");
}

TEST_F(HttpTest, RequestPostsDataAndRefusesOtherVerbsWithoutConnecting)
{
    server_.Serve("/p", {200, "posted", {}, {}});
    // Method names match regardless of case: Post sends a form-encoded POST. put and DELETE return
    // an empty body and, as the single recorded request shows, never reach the server.
    EXPECT_EQ(updater::HttpRequestWithTimeout(server_.BaseUrl() + "/p", "Post", "", "", "a=1&b=2"), "posted");
    EXPECT_EQ(updater::HttpRequestWithTimeout(server_.BaseUrl() + "/p", "put", "", "", "a=1"), "");
    EXPECT_EQ(updater::HttpRequestWithTimeout(server_.BaseUrl() + "/p", "DELETE"), "");

    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "a=1&b=2");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(HttpTest, RequestFailuresGiveAnEmptyBody)
{
    // A 500 gives an empty body even when its content looks like a valid answer, but raw still
    // receives the response with its status.
    server_.Serve("/error", {500, "<ver1>9</ver1>", {}, {}});
    server_.Serve("/slow", {200, "late", {}, 5s});
    std::string raw;
    EXPECT_EQ(updater::HttpRequestWithTimeout(server_.BaseUrl() + "/error", "", "", "", "", 0, &raw), "");
    EXPECT_NE(raw.find("500"), std::string::npos);
    EXPECT_EQ(updater::HttpRequestWithTimeout(testing_support::UnreachableBaseUrl() + "/x"), "");

    const auto start = std::chrono::steady_clock::now();
    // The answer is delayed 5 s, and a timeout of 1 must end the call in under 3 s.
    EXPECT_EQ(updater::HttpRequestWithTimeout(server_.BaseUrl() + "/slow", "", "", "", "", 1), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
}

// Sets environment variables for a scope and restores them after.
class ScopedEnvironment {
public:
    // Records whether name existed and its old value before overwriting it. The value is copied
    // but the name pointer is kept, so the name must outlive the object; string literals do here.
    void Set(const char* name, const std::string& value)
    {
        const char* old = std::getenv(name);
        saved_.push_back({name, old != nullptr, old != nullptr ? old : ""});
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        // Restores in reverse order, so a name set twice ends with the value it had before its
        // first Set.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->existed) {
                setenv(it->name, it->value.c_str(), 1);
            } else {
                unsetenv(it->name);
            }
        }
    }

private:
    struct Saved {
        const char* name;
        bool existed;
        std::string value;
    };
    std::vector<Saved> saved_;
};

TEST_F(HttpTest, BlankProxyConnectsDirectlyAndAGivenProxyIsUsed)
{
    server_.Serve("/d", {200, "direct", {}, {}});
    // A second local server stands in as the proxy and records what it is asked.
    testing_support::LocalHttpServer proxy;
    const std::string target = testing_support::UnreachableBaseUrl() + "/d";
    {
        ScopedEnvironment environment;
        environment.Set("http_proxy", testing_support::UnreachableBaseUrl());
        environment.Set("no_proxy", "");
        environment.Set("NO_PROXY", "");
        // The environment names an unreachable proxy and exempts nothing, yet a proxy argument of
        // only spaces connects directly to server_.
        EXPECT_EQ(updater::HttpRequestWithTimeout(server_.BaseUrl() + "/d", "", "   "), "direct");
        // Also a host that the environment exempts from proxies goes through the given one
        // (a closed loopback port, so a request that skipped the proxy would stay local).
        environment.Set("no_proxy", "*");
        // The target host cannot be reached, so only a request sent through the given proxy is
        // recorded; the result itself is not checked.
        updater::HttpRequestWithTimeout(target, "", "127.0.0.1:" + std::to_string(proxy.Port()));
    }
    ASSERT_EQ(proxy.Requests().size(), 1u);
    // The proxy receives the absolute URL as the request target.
    EXPECT_EQ(proxy.Requests()[0].target, target);
}

TEST(UrlPartsTest, HostPathAndPort)
{
    struct Case {
        const char* url;
        const char* host;
        const char* hostWithPort;
        const char* path;
        int port;
    };
    // Hosts are lowercased, the path defaults to /, and the port defaults to 80 for http or no
    // scheme and 443 for https; hostWithPort keeps only an explicit port.
    const Case cases[] = {
        {"http://Example.COM:8080/a/b?q=1", "example.com", "example.com:8080", "/a/b?q=1", 8080},
        {"http://example.com", "example.com", "example.com", "/", 80},
        {"example.com/x", "example.com", "example.com", "/x", 80},
        {"HTTP://example.com/x", "http", "http:", "//example.com/x", 0},
        {"https://example.com/x", "example.com", "example.com", "/x", 443},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(updater::UrlHost(c.url), c.host);
        EXPECT_EQ(updater::UrlHost(c.url, true), c.hostWithPort);
        EXPECT_EQ(updater::UrlPath(c.url), c.path);
        EXPECT_EQ(updater::UrlPort(c.url), c.port);
    }
}

}  // namespace
