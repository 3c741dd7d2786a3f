#pragma once
#include "engine/core/Engine.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/net/HttpRequest.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

// What the four analytics loggers share: the tracking fields, the Measurement Protocol (v1) hit
// URLs and the sending. Each hit is one GET that nobody waits for; nothing is queued, retried or
// stored, and the response is never read.
class AnalyticsLogger : public eng::Behaviour {
public:
    std::string propertyID;  // tid
    std::string bundleID;    // aid
    std::string appName;     // an
    std::string appVersion;  // av

    static constexpr std::string_view endpointKey = "analyticsEndpoint";  // setting: scheme://host[:port]
    static constexpr std::string_view defaultEndpoint = "https://www.google-analytics.com";
    static constexpr std::string_view placeholderID = "00-00000000-0";

    // One screen-view hit with screen name `title`; returns before the request completes.
    void LogScreen(std::string title);
    // One event hit with category `titleCat` and action `titleAction`; returns at once.
    void LogEvent(std::string titleCat, std::string titleAction);

    // The hit escaping of a value, byte by byte: space as "+"; letters, digits and ( ) * - . _ ~
    // as they are; every other byte as "%" and two lower-case hexadecimal digits.
    static std::string escape(std::string_view text);

    void onStarted() override;

protected:
    // The class's own start-time fields, after the shared ones.
    virtual void fillOwnFields() {}
    // The store variants' rule: in the build's first scene, a logger whose condition holds sends
    // under the placeholder id from then on.
    void usePlaceholderInFirstScene(bool (*condition)(int storeFlag));
    int storeFlag() const;  // the progress store's "AmazonAds"

private:
    void fillFields();
    // A caller's text for the hit: the pair's name and its value before escaping.
    struct Text {
        std::string_view name;
        std::string_view value;
    };
    std::string hitUrl(std::string_view type, std::initializer_list<Text> texts);
    void send(std::string url);
    eng::Routine Process(std::shared_ptr<eng::HttpRequest> request);

    std::string screenRes;  // sr, "<width>x<height>" taken once
    std::string clientID;   // cid, the device's stable id
    std::string endpoint;
    bool filled = false;
};

template <class Logger>
class AnalyticsLoggerOf;

// A class's live logger, reached as `GoogleAnalytics::instance`. Empty until the first logger of
// the class is created and again once it is destroyed; a hit asked of it while empty is skipped.
template <class Logger>
class LoggerInstance {
public:
    Logger* get() const { return logger_.get(); }
    explicit operator bool() const { return get() != nullptr; }

    void LogScreen(const std::string& title) const {
        if (Logger* logger = get())
            logger->LogScreen(title);
        else
            skipped("screen \"" + title + "\"");
    }
    void LogEvent(const std::string& titleCat, const std::string& titleAction) const {
        if (Logger* logger = get())
            logger->LogEvent(titleCat, titleAction);
        else
            skipped("event \"" + titleCat + "\" / \"" + titleAction + "\"");
    }

private:
    friend class AnalyticsLoggerOf<Logger>;
    static void skipped(const std::string& hit) {
        eng::Log::warning(eng::classInfoOf<Logger>().name + ": no logger of this class exists yet; the " + hit +
                          " hit is skipped. Put one in the first scene");
    }
    eng::Instance<eng::Ref<Logger>> logger_;  // lives in the running engine, dies with it
};

// The life of a logger class: the first one created claims `instance` and survives scene loads;
// any later one destroys its whole object at once.
template <class Logger>
class AnalyticsLoggerOf : public AnalyticsLogger {
public:
    static inline LoggerInstance<Logger> instance;

    ~AnalyticsLoggerOf() override { release(); }

    void onCreated() override {
        if (Logger* live = instance.get(); live && live != this) {
            engine().destroyImmediate(&object());
            return;
        }
        engine().keepAcrossLoads(&object());
        instance.logger_ = static_cast<Logger*>(this);
    }
    void onDestroyed() override { release(); }

private:
    // Compares handles, not pointers through the engine: also right while the engine tears down.
    void release() {
        if (instance.logger_.value().handle() == handle()) instance.logger_ = nullptr;
    }
};
