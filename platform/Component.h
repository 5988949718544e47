#pragma once
// Component and persistent-object bases.
#include <cstdint>
#include <string>
#include <vector>

class TPersistent {
public:
  virtual ~TPersistent() = default;
  // Copies the state of Source; the default raises EConvertError
  // "Cannot assign a <source class> to a <target class>".
  virtual void Assign(const TPersistent& Source);
  virtual std::string ClassName() const { return "TPersistent"; }
};

// A component frees the components it owns when it is destroyed.
class TComponent : public TPersistent {
public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  std::string ClassName() const override { return "TComponent"; }

  TComponent* Owner() const { return Owner_; }
  std::string Name;
  intptr_t Tag = 0;

private:
  TComponent* Owner_;
  std::vector<TComponent*> Owned_;
};
