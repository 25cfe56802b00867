/*
 * Passes BooksPage to the engine's component macro; sending is inherited from FeedbackSender.
 */
#include "accounts/BooksPage.h"

SLATE_COMPONENT(BooksPage)
