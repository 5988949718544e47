#include "platform/Component.h"

#include <algorithm>
#include "platform/Exceptions.h"

void TPersistent::Assign(const TPersistent& Source) {
  throw EConvertError("Cannot assign a " + Source.ClassName() + " to a " + ClassName());
}

TComponent::TComponent(TComponent* AOwner) : Owner_(AOwner) {
  if (Owner_) Owner_->Owned_.push_back(this);
}

TComponent::~TComponent() {
  // Free what we own, newest first; each child unhooks itself from us.
  while (!Owned_.empty()) delete Owned_.back();
  if (Owner_) {
    auto& Siblings = Owner_->Owned_;
    Siblings.erase(std::remove(Siblings.begin(), Siblings.end(), this), Siblings.end());
  }
}
