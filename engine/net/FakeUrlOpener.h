#pragma once
#include "engine/net/UrlOpener.h"

#include <vector>

namespace eng {

// Test double: records the URLs that passed the check, opens nothing.
class FakeUrlOpener final : public UrlOpener {
public:
    const std::vector<std::string>& opened() const { return opened_; }
    void clear() { opened_.clear(); }

protected:
    bool launch(const std::string& url) override {
        opened_.push_back(url);
        return true;
    }

private:
    std::vector<std::string> opened_;
};

}  // namespace eng
