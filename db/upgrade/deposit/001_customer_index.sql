/*
  The previous-customer picker lists the distinct pairs of name and identity number, names in
  descending order, and fetches them as the operator scrolls. With this index the server walks
  the pairs in that order instead of sorting every slip before the first row comes back.
*/
CREATE DESCENDING INDEX IX_EMANET_FISI_ADI_TC ON EMANET_FISI (ADI_SOYADI, TC_NO);
