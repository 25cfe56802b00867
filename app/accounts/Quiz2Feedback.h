#pragma once
// A feedback screen: its text goes into the question "entry.1504106201" of the feedback form.
#include "accounts/FeedbackSender.h"

class Quiz2Feedback : public FeedbackSender {
  public:
    static void reflect(slate::TypeBuilder<Quiz2Feedback>& t) { reflectFeedback(t); }

  protected:
    const char* fieldKey() const override { return "entry.1504106201"; }
};
