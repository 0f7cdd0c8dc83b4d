// Holding a signed item for a step (see sign_off_hold.hpp).

#include "store/sign_off_hold.hpp"

namespace database::sign_off_internal {

void hold_item(sql::Connection& db, const SignedItem& item) {
    if (db.backend() != sql::Backend::postgresql) {
        return;
    }
    sql::Statement st(db, "SELECT dr_sign_hold(?, ?)");
    st.bind(1, signed_kind_code(item.kind));
    st.bind(2, item.key);
    st.executeStep();
}

}  // namespace database::sign_off_internal
