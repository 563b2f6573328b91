#pragma once

// The image-target scanner of an AR scene's marker object; it starts disabled and the
// bundle downloader enables it once the module's model exists.
class MarkerScanner {
  public:
    virtual void EnableScanner() = 0;

  protected:
    ~MarkerScanner() = default;
};
