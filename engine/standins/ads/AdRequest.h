#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// A primary-network ad request, made with its builder. The stand-in keeps what it was given so a
// request can be checked; an empty request is the default.
struct AdRequest {
    enum class Gender { Unknown, Male, Female };
    struct Date {
        int year, month, day;
        bool operator==(const Date&) const = default;
    };

    std::vector<std::string> testDevices;
    std::vector<std::string> keywords;
    Gender gender = Gender::Unknown;
    std::optional<Date> birthday;
    std::optional<bool> childDirected;
    std::map<std::string, std::string> extras;

    class Builder;
};

class AdRequest::Builder {
public:
    Builder& addTestDevice(std::string id);
    Builder& addKeyword(std::string keyword);
    Builder& setGender(Gender g);
    Builder& setBirthday(Date d);
    Builder& tagForChildDirectedTreatment(bool childDirected);
    Builder& addExtra(std::string key, std::string value);
    AdRequest build() const { return request_; }

private:
    AdRequest request_;
};

}  // namespace eng
