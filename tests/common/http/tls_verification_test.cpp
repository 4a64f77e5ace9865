// An https server whose certificate no trusted authority vouches for is refused.
#include "common/http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A TLS server on 127.0.0.1 for one connection, with a freshly made self-signed
// certificate for "127.0.0.1". It answers 200 to a request that gets through.
class SelfSignedTlsServer {
public:
    // Builds a P-256 key and a certificate signed by that same key, then listens on a
    // kernel-chosen loopback port. Any failing step returns early with port_ still 0, which the
    // test treats as a setup failure. The serving thread starts only once the socket is listening.
    SelfSignedTlsServer()
    {
        key_.reset(EVP_EC_gen("P-256"));
        certificate_.reset(X509_new());
        context_.reset(SSL_CTX_new(TLS_server_method()));
        if (!key_ || !certificate_ || !context_) {
            return;
        }
        X509* cert = certificate_.get();
        // Version value 2 is X.509 v3, since the field counts from zero.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from a minute ago to an hour ahead, so a small clock difference does not make it
        // look expired or not yet valid.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key_.get());
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        // Issuer equal to subject makes the certificate self-signed, so no trusted authority
        // vouches for it.
        X509_set_issuer_name(cert, name);
        if (X509_sign(cert, key_.get(), EVP_sha256()) == 0 || SSL_CTX_use_certificate(context_.get(), cert) != 1 ||
            SSL_CTX_use_PrivateKey(context_.get(), key_.get()) != 1) {
            return;
        }
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The address has port 0, so bind picks a free port and getsockname reads it back.
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(listener_, 4) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread(&SelfSignedTlsServer::Serve, this);
    }

    // Joins the serving thread first, which may wait up to the 10 s poll limit if no client came,
    // then closes the listener that thread used.
    ~SelfSignedTlsServer()
    {
        if (thread_.joinable()) {
            thread_.join();
        }
        if (listener_ >= 0) {
            close(listener_);
        }
    }

    int Port() const { return port_; }
    bool RequestAnswered() const { return answered_; }

private:
    void Serve()
    {
        pollfd ready{listener_, POLLIN, 0};
        // Gives up if no client connects within 10 s.
        if (poll(&ready, 1, 10000) <= 0) {
            return;
        }
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            return;
        }
        const timeval limit{5, 0};
        // A 5 s receive limit keeps the handshake and the read from hanging if the client stalls.
        setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        SSL* ssl = SSL_new(context_.get());
        SSL_set_fd(ssl, connection);
        // The reply and answered_ are reached only after a handshake the client accepted and a
        // request read over it.
        if (SSL_accept(ssl) == 1) {
            char buffer[4096];
            if (SSL_read(ssl, buffer, sizeof buffer) > 0) {
                const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
                SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
                answered_ = true;
            }
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        close(connection);
    }

    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_{nullptr, EVP_PKEY_free};
    std::unique_ptr<X509, decltype(&X509_free)> certificate_{nullptr, X509_free};
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context_{nullptr, SSL_CTX_free};
    int listener_ = -1;
    int port_ = 0;
    // Atomic because the serving thread sets it while the test thread reads it.
    std::atomic<bool> answered_ = false;
    std::thread thread_;
};

TEST(HttpClientTls, AnUntrustedCertificateIsRefused)
{
    SelfSignedTlsServer server;
    ASSERT_NE(server.Port(), 0);
    common::HttpRequest request;
    request.url = "https://127.0.0.1:" + std::to_string(server.Port()) + "/update_ordwell.xml";
    request.connectTimeout = 5s;
    request.totalTimeout = 10s;

    const common::HttpResponse response = common::HttpPerformWaiting(request);
    EXPECT_FALSE(response.completed);
    EXPECT_EQ(response.body, "");
    // The error text must name the certificate, so the refusal comes from verification and not
    // from some other failure.
    EXPECT_NE(response.error.find("certificate"), std::string::npos) << response.error;
    EXPECT_FALSE(server.RequestAnswered());
}

}  // namespace
