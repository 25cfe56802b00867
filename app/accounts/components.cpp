/*
 * Enters the account components in the registry, each under a string equal to its class name.
 * Scenes ask for components by that string, so changing one here without changing the scenes that
 * use it makes those scenes fail to load.
 */
#include "accounts/components.h"

#include "accounts/BooksPage.h"
#include "accounts/DeleteAllData.h"
#include "accounts/Detailsform.h"
#include "accounts/PhoneAuth.h"
#include "accounts/Quiz2Feedback.h"
#include "accounts/SendConsent.h"
#include "accounts/StudentData.h"
#include "accounts/UserInput.h"
#include "accounts/UserManager.h"

#include "engine/core/registry.h"

void registerAccountsComponents(slate::Registry& registry) {
    registry.add<BooksPage>("BooksPage");
    registry.add<DeleteAllData>("DeleteAllData");
    registry.add<Detailsform>("Detailsform");
    registry.add<PhoneAuth>("PhoneAuth");
    registry.add<Quiz2Feedback>("Quiz2Feedback");
    registry.add<SendConsent>("SendConsent");
    registry.add<StudentData>("StudentData");
    registry.add<UserInput>("UserInput");
    registry.add<UserManager>("UserManager");
}
