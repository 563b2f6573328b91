/*
 * Delivers mail either as files in the outbox folder or over SMTP with libcurl, depending on
 * whether smtpUrl is empty. With SMTP, Send only queues the mail; one worker thread composes and
 * transfers it, and writes it to the outbox if the transfer fails. The mutex guards the queue and
 * the stopping flag, while the settings do not change after construction and are read without it.
 */
#include "server/Mailer.h"

#include "server/AccessLog.h"
#include "server/SecretToken.h"

#include <curl/curl.h>
#include <sodium.h>
#include <sys/stat.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Adds a carriage return only where one is lacking, so existing CRLF pairs are not doubled:
// "a\nb\r\n" becomes "a\r\nb\r\n".
std::string WithCrLf(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

// A plain smtp:// transfer may go without TLS only to this machine.
bool IsLoopback(const std::string& url) {
    // A URL without a scheme counts as remote, so the stricter TLS rule applies to it.
    const auto start = url.find("://");
    if (start == std::string::npos)
        return false;
    const std::string rest = url.substr(start + 3);
    return rest.rfind("localhost", 0) == 0 || rest.rfind("127.", 0) == 0 || rest.rfind("[::1]", 0) == 0;
}

// Holds a reference, so the message must outlive the transfer. sent keeps the position between
// calls of ReadUpload.
struct Upload {
    const std::string& data;
    std::size_t sent = 0;
};

// libcurl calls this repeatedly for the next piece. Once all is sent n is 0, which tells libcurl
// that the message has ended.
std::size_t ReadUpload(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto& upload = *static_cast<Upload*>(user);
    const std::size_t n = std::min(size * count, upload.data.size() - upload.sent);
    upload.data.copy(buffer, n, upload.sent);
    upload.sent += n;
    return n;
}

std::int64_t SystemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
} // namespace

bool MailSettings::ReadCredentialsFile(const fs::path& file, std::string& error) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        error = "cannot read the SMTP credentials file " + file.string();
        return false;
    }
    // Any permission bit for group or others refuses the file: 0600 and 0400 pass, 0640 does not.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        error =
            "the SMTP credentials file " + file.string() + " must be readable by its owner only (chmod 600)";
        return false;
    }
    std::ifstream stream(file);
    if (!std::getline(stream, user) || !std::getline(stream, password)) {
        error = "the SMTP credentials file holds the user on its first line and the password on its second";
        return false;
    }
    return true;
}

void MailSettings::ReadCredentialsFromEnvironment() {
    // An unset variable leaves the field as it was, so values read earlier from a file survive.
    if (const char* value = std::getenv("ARCLASS_SMTP_USER"))
        user = value;
    if (const char* value = std::getenv("ARCLASS_SMTP_PASSWORD"))
        password = value;
}

Mailer::Mailer(MailSettings settings) : settings(std::move(settings)) {
    // Without an SMTP URL there is no thread, which is why the destructor tests joinable.
    // libcurl's global set-up comes before the worker starts, so it does not run alongside a
    // transfer.
    if (!this->settings.smtpUrl.empty()) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        worker = std::thread([this] { SendQueued(); });
    }
}

Mailer::~Mailer() {
    {
        // Setting the flag under the mutex keeps it from changing between the worker's test of its
        // wait condition and its going to sleep, when the wake-up would be lost.
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (worker.joinable())
        worker.join();
}

std::string Mailer::Compose(const std::string& from, const Mail& mail, std::int64_t now) {
    const std::time_t time = static_cast<std::time_t>(now);
    std::tm utc{};
    gmtime_r(&time, &utc);
    std::array<char, 64> date{};
    std::strftime(date.data(), date.size(), "%a, %d %b %Y %H:%M:%S +0000", &utc);
    // The part after the @ goes into the Message-ID. An address without one gives an empty domain,
    // replaced below by a fixed name.
    const std::string domain =
        from.substr(from.find('@') == std::string::npos ? from.size() : from.find('@') + 1);
    return WithCrLf("From: " + from + "\nTo: " + mail.to + "\nSubject: " + mail.subject +
                    "\nDate: " + date.data() + "\nMessage-ID: <" + SecretToken::RandomHex(12) + "@" +
                    (domain.empty() ? "arclass" : domain) +
                    ">\nMIME-Version: 1.0\nContent-Type: text/plain; charset=utf-8\n"
                    "Content-Transfer-Encoding: 8bit\n\n" +
                    mail.body);
}

bool Mailer::Send(const Mail& mail) {
    // The outbox is written on the calling thread, so false reports a real failure. With SMTP,
    // true means only that the mail is queued.
    if (settings.smtpUrl.empty())
        return WriteToOutbox(Compose(settings.mailFrom, mail, SystemNow()));
    {
        std::lock_guard lock(mutex);
        queue.push_back(mail);
    }
    wake.notify_one();
    return true;
}

// Messages hold reset links: the folder and its files are the server user's only. A file appears
// whole (written aside, then renamed), so a reader never sees half a message.
bool Mailer::WriteToOutbox(const std::string& message) {
    // Errors of these two calls are not tested here: a folder that could not be made shows up
    // below as a failed write.
    std::error_code error;
    fs::create_directories(settings.outboxDir, error);
    fs::permissions(settings.outboxDir, fs::perms::owner_all, error);
    // The random part keeps mails of the same second apart.
    const std::string name = std::to_string(SystemNow()) + "-" + SecretToken::RandomHex(4) + ".eml";
    const fs::path part = settings.outboxDir / ("." + name + ".part");
    {
        std::ofstream stream(part, std::ios::binary);
        // The rights are narrowed while the file is still empty, before the message goes in.
        fs::permissions(part, fs::perms::owner_read | fs::perms::owner_write, error);
        stream << message;
        // Flushing here brings a full disk to light while it can still be reported; the destructor
        // would swallow the error.
        if (!stream.flush()) {
            AccessLog::Error("cannot write a mail to the outbox " + settings.outboxDir.string());
            return false;
        }
    }
    // The stream is closed by now, and both names are in one folder, so the rename stays within
    // one file system.
    fs::rename(part, settings.outboxDir / name, error);
    return !error;
}

// Runs on the worker thread, holding the lock except while a mail is composed and delivered.
void Mailer::SendQueued() {
    std::unique_lock lock(mutex);
    while (true) {
        wake.wait(lock, [this] { return stopping || !queue.empty(); });
        // The wait ended with nothing queued, so stopping is set. Testing the queue rather than
        // the flag makes the worker send what is left before it ends.
        if (queue.empty())
            return;
        // A copy, because pop_front destroys the element.
        const Mail mail = queue.front();
        queue.pop_front();
        // A transfer may take up to 60 seconds, and Send must not wait for the lock that long.
        lock.unlock();
        const std::string message = Compose(settings.mailFrom, mail, SystemNow());
        if (!Transfer(mail.to, message)) {
            AccessLog::Error("a mail could not be sent; it is written to the outbox instead");
            WriteToOutbox(message);
        }
        lock.lock();
    }
}

bool Mailer::Transfer(const std::string& to, const std::string& message) {
    CURL* curl = curl_easy_init();
    if (!curl)
        return false;
    curl_slist* recipients = curl_slist_append(nullptr, ("<" + to + ">").c_str());
    Upload upload{message};
    const std::string from = "<" + settings.mailFrom + ">";
    curl_easy_setopt(curl, CURLOPT_URL, settings.smtpUrl.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    // Keeps libcurl from using signals for its timeouts, which does not suit a process with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    // With this level the transfer fails if TLS cannot be had, instead of going on in plain text.
    if (!IsLoopback(settings.smtpUrl))
        curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    if (!settings.user.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, settings.user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, settings.password.c_str());
    }
    const CURLcode result = curl_easy_perform(curl);
    // libcurl does not copy the recipient list, so it is freed only after the transfer.
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    if (result == CURLE_OK)
        return true;
    AccessLog::Error(std::string("SMTP transfer failed: ") + curl_easy_strerror(result));
    return false;
}
