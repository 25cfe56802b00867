// Keeps slate_app non-empty while subsystems are added.
namespace slate_app_anchor {
int anchor = 0;
}
