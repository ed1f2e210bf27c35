#pragma once

#include <string>
#include <string_view>

namespace frostloom {

// Where an encoder puts its bytes, in order. A write is taken whole or fails; after a failure
// every later write fails too, and reason() says why in the system's words.
class ByteSink
{
public:
    virtual ~ByteSink() = default;
    virtual bool Write(std::string_view bytes) = 0;
    virtual std::string reason() const = 0;
};

// The bytes gathered in memory, to be written at once.
class MemorySink final : public ByteSink
{
public:
    bool Write(std::string_view bytes) override
    {
        m_bytes.append(bytes);
        return true;
    }
    std::string reason() const override { return {}; }

    std::string &bytes() { return m_bytes; }

private:
    std::string m_bytes;
};

} // namespace frostloom
