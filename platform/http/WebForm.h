#pragma once

#include <string>
#include <utility>
#include <vector>

// The fields of an HTML form body, kept in the order they were added (the server and
// the tests rely on that order). Integers are sent as their decimal text.
class WebForm {
  public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    void AddField(std::string name, std::string value);
    void AddField(std::string name, int value);

    const Fields& GetFields() const { return fields_; }
    // "application/x-www-form-urlencoded": letters, digits and "*-._" as they are,
    // a space as "+", every other byte as "%XX".
    std::string EncodedBody() const;

  private:
    Fields fields_;
};
