#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/** A tiny HTTP server on 127.0.0.1 that answers every request with one body
    and status line (200 OK unless told otherwise; setResponse changes both).

    Tests use it to stand in for the maker's web site; it listens on a free port
    that the system picks and records the request line of each request it served.
    A silent server reads the request and then never answers: it holds the
    connection until the client gives up, and records that the client hung up.
*/
class LocalHttpServer : private juce::Thread
{
public:
    explicit LocalHttpServer (juce::String bodyToServe, bool answers = true, juce::String statusLine = "200 OK")
        : juce::Thread ("LocalHttpServer")
        , body (std::move (bodyToServe))
        , status (std::move (statusLine))
        , answersRequests (answers)
    {
        listener.createListener (0, "127.0.0.1");
        startThread();
    }

    ~LocalHttpServer() override
    {
        signalThreadShouldExit();
        listener.close();
        stopThread (5000);
    }

    int getPort() const { return listener.getBoundPort(); }

    juce::String getEndpoint() const
    {
        return "http://127.0.0.1:" + juce::String (getPort()) + "/LICENSES/version.php";
    }

    juce::String getLastRequestLine() const
    {
        const juce::ScopedLock sl (lock);
        return lastRequestLine;
    }

    int getRequestCount() const { return requestCount.load(); }

    /** What later requests get, e.g. ("404 Not Found", "404 page not found"). */
    void setResponse (const juce::String& statusLine, const juce::String& bodyToServe)
    {
        const juce::ScopedLock sl (lock);
        status = statusLine;
        body = bodyToServe;
    }

    /** A silent server's client closed the connection while it still waited for the answer. */
    bool clientHungUp() const { return hungUp.load(); }

private:
    void run() override
    {
        while (!threadShouldExit())
        {
            std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());
            if (client == nullptr)
                return;

            juce::String request;
            char buffer[1024];
            // Bounded: a request that never ends is answered after ~2 s of silence.
            for (int attempt = 0; attempt < 20 && !request.contains ("\r\n\r\n"); ++attempt)
            {
                if (client->waitUntilReady (true, 100) != 1)
                    continue;
                const int n = client->read (buffer, (int) sizeof (buffer), false);
                if (n <= 0)
                    break;
                request += juce::String::fromUTF8 (buffer, n);
            }

            {
                const juce::ScopedLock sl (lock);
                lastRequestLine = request.upToFirstOccurrenceOf ("\r\n", false, false);
            }
            ++requestCount;

            if (!answersRequests)
            {
                while (!threadShouldExit())
                {
                    const int ready = client->waitUntilReady (true, 20);
                    if (ready < 0 || (ready == 1 && client->read (buffer, (int) sizeof (buffer), false) <= 0))
                    {
                        hungUp = true;
                        break;
                    }
                }
                continue;
            }

            std::string payload, statusText;
            {
                const juce::ScopedLock sl (lock);
                payload = body.toStdString();
                statusText = status.toStdString();
            }
            const auto response = "HTTP/1.1 " + statusText
                                  + "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string (payload.size())
                                  + "\r\nConnection: close\r\n\r\n" + payload;
            client->write (response.data(), (int) response.size());
            client->close();
        }
    }

    juce::StreamingSocket listener;
    juce::String body;
    juce::String status;
    const bool answersRequests;
    std::atomic<bool> hungUp {false};
    juce::CriticalSection lock;
    juce::String lastRequestLine;
    std::atomic<int> requestCount {0};
};
