#pragma once
// A feedback screen: its text goes into the question "entry.1091846375" of the feedback form.
#include "accounts/FeedbackSender.h"

class BooksPage : public FeedbackSender {
  public:
    static void reflect(slate::TypeBuilder<BooksPage>& t) { reflectFeedback(t); }

  protected:
    const char* fieldKey() const override { return "entry.1091846375"; }
};
