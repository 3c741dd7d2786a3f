/*
 * Fills a request through chained calls, each returning the same builder. Test devices and
 * keywords accumulate, duplicates included; the other setters, and a repeated extra key, keep the
 * last value given.
 */
#include "engine/standins/ads/AdRequest.h"

namespace eng {

AdRequest::Builder& AdRequest::Builder::addTestDevice(std::string id) {
    request_.testDevices.push_back(std::move(id));
    return *this;
}
AdRequest::Builder& AdRequest::Builder::addKeyword(std::string keyword) {
    request_.keywords.push_back(std::move(keyword));
    return *this;
}
AdRequest::Builder& AdRequest::Builder::setGender(Gender g) {
    request_.gender = g;
    return *this;
}
AdRequest::Builder& AdRequest::Builder::setBirthday(Date d) {
    request_.birthday = d;
    return *this;
}
// An explicit false is stored too, and stays distinct from a tag that was never set.
AdRequest::Builder& AdRequest::Builder::tagForChildDirectedTreatment(bool childDirected) {
    request_.childDirected = childDirected;
    return *this;
}
AdRequest::Builder& AdRequest::Builder::addExtra(std::string key, std::string value) {
    request_.extras[std::move(key)] = std::move(value);
    return *this;
}

}  // namespace eng
