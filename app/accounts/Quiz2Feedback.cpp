/*
 * Registers this feedback component; its shared behaviour comes from FeedbackSender.
 */
#include "accounts/Quiz2Feedback.h"

SLATE_COMPONENT(Quiz2Feedback)
