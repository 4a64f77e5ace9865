#include "common/http_client.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <curl/curl.h>
#include <memory>
#include <system_error>
#include <thread>

namespace {

struct BodySink {
    std::string* body;
    std::size_t limit;
};

size_t AppendBody(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<BodySink*>(user);
    const size_t bytes = size * count;
    if (sink->body->size() + bytes > sink->limit) {
        return 0;  // ends the transfer with CURLE_WRITE_ERROR
    }
    sink->body->append(data, bytes);
    return bytes;
}

int CheckAbandon(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* abandon = static_cast<const std::atomic<bool>*>(user);
    return abandon->load() ? 1 : 0;  // non-zero ends the transfer
}

long Milliseconds(std::chrono::seconds seconds)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(seconds).count());
}

// Applies the request's options. False when any cannot be set; the request is then
// not made, so it never runs without its protocol, certificate or time-out limits.
bool ConfigureHandle(CURL* curl, const HttpRequest& request, BodySink* sink, char* errorBuffer)
{
    // An empty encoding list offers every encoding libcurl decodes (gzip, deflate).
    return curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L) == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(request.connectTimeout)) == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, Milliseconds(request.totalTimeout)) == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "") == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer) == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody) == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_WRITEDATA, sink) == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str()) == CURLE_OK &&
           (request.abandon == nullptr ||
            (curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, CheckAbandon) == CURLE_OK &&
             curl_easy_setopt(curl, CURLOPT_XFERINFODATA, request.abandon) == CURLE_OK &&
             curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L) == CURLE_OK));
}

}  // namespace

HttpResponse HttpPerform(const HttpRequest& request)
{
    HttpResponse response;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        response.error = "the HTTP library could not be initialised";
        return response;
    }
    char errorBuffer[CURL_ERROR_SIZE] = "";
    BodySink sink{&response.body, request.maxBodyBytes};
    if (!ConfigureHandle(curl.get(), request, &sink, errorBuffer)) {
        response.error = errorBuffer[0] ? errorBuffer : "the request could not be prepared";
        return response;
    }
    const CURLcode code = curl_easy_perform(curl.get());
    if (code != CURLE_OK) {
        response.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
        response.body.clear();
        return response;
    }
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &response.status);
    response.completed = true;
    return response;
}

HttpResponse HttpPerformWaiting(const HttpRequest& request)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() != app->thread()) {
        return HttpPerform(request);
    }
    HttpResponse response;
    QEventLoop loop;
    std::thread worker;
    try {
        worker = std::thread([&response, &request, &loop] {
            response = HttpPerform(request);
            // Posted: the loop's thread leaves exec() when it gets to it. The loop
            // outlives the worker, which is joined before the loop is destroyed.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
    } catch (const std::system_error& error) {
        response.error = std::string("no worker thread: ") + error.what();
        return response;
    }
    loop.exec();
    // exec() also returns when the application quits; the transfer is bounded by its
    // time-outs, so waiting for it here ends.
    worker.join();
    return response;
}

std::string HttpGetText(const HttpRequest& request)
{
    HttpResponse response = HttpPerformWaiting(request);
    return response.Succeeded() ? std::move(response.body) : std::string();
}
