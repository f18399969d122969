/*
 * Serves one fixed body over HTTP on the loopback address and keeps the first line of each
 * request. The constructor opens the socket and starts a single thread, which takes connections
 * one after another until the destructor sets the stop flag and joins it. The log is the only
 * member both sides use under the mutex; body and content type do not change once the thread runs.
 */
#include "tests/support/request_log_server.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

RequestLogServer::RequestLogServer(std::vector<uint8_t> body, std::string contentType)
    : m_body(std::move(body)), m_contentType(std::move(contentType))
{
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Port 0 in the zeroed address lets the system pick a free port, and getsockname reads back
    // which. On failure no thread starts and the port stays 0.
    if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_fd, 16) != 0 || getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

RequestLogServer::~RequestLogServer()
{
    m_stop = true;
    // Join before close, so that the thread never polls a closed descriptor.
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0)
        close(m_fd);
}

std::string RequestLogServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<std::string> RequestLogServer::log() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_log;
}

void RequestLogServer::serve()
{
    while (!m_stop) {
        pollfd p{m_fd, POLLIN, 0};
        // The 50 ms limit is what lets an idle thread notice the stop flag.
        if (poll(&p, 1, 50) <= 0)
            continue;
        const int client = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        // A connection that sends nothing is logged too: it was made.
        std::string request;
        char buffer[4096];
        pollfd c{client, POLLIN, 0};
        // The 2000 ms apply to each wait, not to the whole request. Searching the collected text
        // finds an end mark split between two reads.
        while (request.find("\r\n\r\n") == std::string::npos && poll(&c, 1, 2000) > 0) {
            const ssize_t n = read(client, buffer, sizeof buffer);
            if (n <= 0)
                break;
            request.append(buffer, size_t(n));
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Logged before the reply, so a client that has its answer finds its line in log().
            // Without a line end, find gives npos and the whole text is kept.
            m_log.push_back(request.substr(0, request.find("\r\n")));
        }
        // These get the headers alone, with Content-Length still naming the full body size.
        const bool head = request.rfind("HEAD ", 0) == 0 || request.rfind("OPTIONS ", 0) == 0;
        const std::string header = "HTTP/1.1 200 OK\r\nContent-Type: " + m_contentType +
                                   "\r\nContent-Length: " + std::to_string(m_body.size()) +
                                   "\r\nConnection: close\r\n\r\n";
        (void)!write(client, header.data(), header.size());
        if (!head)
            (void)!write(client, m_body.data(), m_body.size());
        close(client);
    }
}
