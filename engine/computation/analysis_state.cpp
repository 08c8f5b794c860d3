// Species indices of the computation, looked up once per run.
#include "analysis_state.h"

namespace vsq::engine {

// Each member takes species.index() of one fixed name, spelled exactly as the species table must
// hold it ("H3O+", "OH-"). The computation and the BCa correction test a member for > 0 before
// reading its work record or molar mass.
KeySpecies::KeySpecies(const SpeciesTable& species)
    : ca(species.index("Ca")), mg(species.index("Mg")), na(species.index("Na")),
      k(species.index("K")), sr(species.index("Sr")), hco3(species.index("HCO3")),
      co3(species.index("CO3")), cl(species.index("Cl")), so4(species.index("SO4")),
      po4(species.index("PO4")), no3(species.index("NO3")), no2(species.index("NO2")),
      br(species.index("Br")), f(species.index("F")), co2(species.index("CO2")),
      h3o(species.index("H3O+")), oh(species.index("OH-")), h2co3(species.index("H2CO3")),
      al(species.index("Al")), sio2(species.index("SiO2")), h4sio4(species.index("H4SiO4")),
      h3sio4(species.index("H3SiO4")), h2sio4(species.index("H2SiO4"))
{
}

} // namespace vsq::engine
