// A web server on 127.0.0.1 that logs the first line of every request it is
// sent ("GET /fill.jpg HTTP/1.1") and answers each with the same body.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class RequestLogServer {
public:
    RequestLogServer(std::vector<uint8_t> body, std::string contentType);
    ~RequestLogServer();
    RequestLogServer(const RequestLogServer&) = delete;
    RequestLogServer& operator=(const RequestLogServer&) = delete;

    // 0 when it could not listen.
    int port() const { return m_port; }
    std::string url(const std::string& path) const;
    std::vector<std::string> log() const;

private:
    void serve();

    std::vector<uint8_t> m_body;
    std::string m_contentType;
    int m_fd = -1;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_log;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
